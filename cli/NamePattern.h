#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace cli {

// What one picture's file name is made of.
struct NameFields {
    QString deck;  // the presentation's file name without its extension
    int slide = 0; // from 1
    // The shape's number on its slide as --list gives it; a member of a group has the group's
    // number, a dot and its place in the group ("4.2").
    QString shape;
    QString name;   // the shape's name as the file stores it
    int number = 0; // the picture's running number in its presentation, from 1
};

// --name PATTERN: a file name (without extension) made of text and fields in braces: {deck},
// {slide}, {shape}, {name} and {n}; a number field may be zero-padded to a width, as in
// {slide:02} or {n:03}. A pattern is refused when two pictures of one presentation could get
// the same name from it: it must hold {n}, or both {slide} and {shape}.
class NamePattern {
public:
    // The pattern, or nothing with `problem` set: an unknown field, a brace without its pair,
    // a width on a text field or above 20, a '/' (the pattern names a file, not a folder), or
    // a pattern that could give two pictures the same name.
    static std::optional<NamePattern> parse(const QString& text, QString& problem);

    // The file name for one picture. {name} is made safe to stand in a file name (see
    // safeNamePart); {deck} comes from a file name already.
    QString expand(const NameFields& fields) const;

private:
    enum class Field { Text, Deck, Slide, Shape, Name, Number };
    struct Piece {
        Field field = Field::Text;
        QString text; // the literal text of a Text piece
        int width = 0;
    };
    std::vector<Piece> pieces_;
};

// A shape's name made safe as part of a file name: '/' and '\' become '_', control characters
// are left out, spaces at the ends and dots at the start are trimmed, and at most 64
// characters are kept; "shape" when nothing is left.
QString safeNamePart(const QString& name);

} // namespace cli
