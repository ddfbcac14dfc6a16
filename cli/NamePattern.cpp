/*
 * Turns a --name pattern into a list of pieces, each either literal text or a field with an
 * optional zero-padding width, then fills those pieces in for each picture. parse walks the text
 * once, from brace to brace, and refuses malformed braces, unknown fields, bad widths, a '/' and
 * patterns that could repeat a name; it states the refusal in `problem` and returns nothing.
 * expand appends the pieces in order, padding the numbers and passing {name} through safeNamePart.
 */
#include "NamePattern.h"

#include <QList>
#include <array>
#include <utility>

namespace cli {

namespace {

constexpr int maxWidth = 20;
constexpr qsizetype maxNameCharacters = 64;

// Covers the C0 controls, DEL and the C1 controls from 128 to 159.
bool isControl(char32_t code) {
    return code < 32 || (code >= 127 && code <= 159);
}

// Padding only lengthens a number: 123 at width 2 stays "123", and a width of 0 leaves every
// number as it is.
QString padded(const QString& digits, int width) {
    return width > digits.size() ? digits.rightJustified(width, QLatin1Char('0')) : digits;
}

// Pads each part of a dotted shape number, so that "4.2" at width 2 is "04.02".
QString paddedParts(const QString& number, int width) {
    QStringList parts = number.split(QLatin1Char('.'));
    for (QString& part : parts)
        part = padded(part, width);
    return parts.join(QLatin1Char('.'));
}

} // namespace

QString safeNamePart(const QString& name) {
    QString safe;
    // Walks whole code points, so a character outside the Basic Multilingual Plane is kept or
    // dropped as one.
    for (const char32_t code : name.toUcs4()) {
        if (isControl(code))
            continue;
        if (code == U'/' || code == U'\\')
            safe += QLatin1Char('_');
        else
            safe += QString::fromUcs4(&code, 1);
    }
    safe = safe.trimmed();
    // Leading dots go after the trimming, so a name of ".." leaves nothing and becomes "shape".
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    if (safe.size() > maxNameCharacters) {
        qsizetype cut = maxNameCharacters;
        // When the 64th UTF-16 unit opens a surrogate pair, the cut moves back one unit so the
        // pair is not split; the kept text is trimmed again, so the result may be shorter than 64.
        if (safe.at(cut - 1).isHighSurrogate())
            --cut; // never half a character
        safe = safe.left(cut).trimmed();
    }
    return safe.isEmpty() ? QStringLiteral("shape") : safe;
}

std::optional<NamePattern> NamePattern::parse(const QString& text, QString& problem) {
    // Field names must match exactly and in the same letter case, so "{N}" or "{Slide}" is refused
    // as unknown.
    static constexpr std::array<std::pair<const char*, Field>, 5> fieldNames{{
        {"deck", Field::Deck},
        {"slide", Field::Slide},
        {"shape", Field::Shape},
        {"name", Field::Name},
        {"n", Field::Number},
    }};
    NamePattern pattern;
    if (text.isEmpty()) {
        problem = QStringLiteral("the --name pattern is empty");
        return std::nullopt;
    }
    if (text.contains(QLatin1Char('/'))) {
        problem = QStringLiteral("the --name pattern holds a '/': it names a file, not a folder");
        return std::nullopt;
    }
    bool hasNumber = false;
    bool hasSlide = false;
    bool hasShape = false;
    // i marks the start of the text not yet parsed; each pass takes one literal run and one braced
    // field, or the final literal.
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), i);
        const qsizetype stray = text.indexOf(QLatin1Char('}'), i);
        // A '}' that comes before the next '{', or with no '{' after it, has no opener: "a}b{n}"
        // is refused here.
        if (stray >= 0 && (open < 0 || stray < open)) {
            problem = QStringLiteral("the --name pattern has a '}' without its '{'");
            return std::nullopt;
        }
        if (open < 0) {
            // With no brace left, the rest becomes one literal piece and parsing ends.
            pattern.pieces_.push_back({Field::Text, text.mid(i), 0});
            break;
        }
        if (open > i)
            pattern.pieces_.push_back({Field::Text, text.mid(i, open - i), 0});
        // The search starts at the '{', so braces do not nest: "{a{b}" takes "a{b" as its field
        // name and is refused as unknown.
        const qsizetype close = text.indexOf(QLatin1Char('}'), open);
        if (close < 0) {
            problem = QStringLiteral("the --name pattern has a '{' without its '}'");
            return std::nullopt;
        }
        const QString inside = text.mid(open + 1, close - open - 1);
        const qsizetype colon = inside.indexOf(QLatin1Char(':'));
        const QString fieldName = colon < 0 ? inside : inside.left(colon);
        Piece piece;
        bool known = false;
        for (const auto& [name, field] : fieldNames) {
            if (fieldName == QLatin1String(name)) {
                piece.field = field;
                known = true;
            }
        }
        if (!known) {
            problem = QStringLiteral("the --name pattern has an unknown field {%1} (fields: "
                                     "{deck} {slide} {shape} {name} {n})")
                          .arg(inside);
            return std::nullopt;
        }
        // The width must parse as an int and begin with a digit, so "{n:}" and "{n:+3}" are
        // refused, while "{n:003}" gives a width of 3.
        if (colon >= 0) {
            bool isNumber = false;
            piece.width = inside.mid(colon + 1).toInt(&isNumber);
            if (!isNumber || piece.width < 1 || piece.width > maxWidth ||
                !inside.at(colon + 1).isDigit()) {
                problem = QStringLiteral("the --name pattern has a bad width in {%1} (a number "
                                         "from 1 to %2, as in {slide:02})")
                              .arg(inside)
                              .arg(maxWidth);
                return std::nullopt;
            }
            // Only number fields take a width; {shape} takes one too and pads each of its dotted
            // parts.
            if (piece.field == Field::Deck || piece.field == Field::Name) {
                problem = QStringLiteral("the --name pattern pads a text field in {%1}: only "
                                         "{slide}, {shape} and {n} take a width")
                              .arg(inside);
                return std::nullopt;
            }
        }
        hasNumber = hasNumber || piece.field == Field::Number;
        hasSlide = hasSlide || piece.field == Field::Slide;
        hasShape = hasShape || piece.field == Field::Shape;
        pattern.pieces_.push_back(piece);
        i = close + 1;
    }
    // For example, "{deck}-{slide}" is refused here, while "{slide}-{shape}" and "{n}" are
    // accepted.
    if (!hasNumber && !(hasSlide && hasShape)) {
        problem = QStringLiteral("the --name pattern %1 could give two pictures of one "
                                 "presentation the same name: it needs {n}, or both {slide} "
                                 "and {shape}")
                      .arg(text);
        return std::nullopt;
    }
    return pattern;
}

QString NamePattern::expand(const NameFields& fields) const {
    QString name;
    for (const Piece& piece : pieces_) {
        switch (piece.field) {
        case Field::Text:
            name += piece.text;
            break;
        case Field::Deck:
            name += fields.deck;
            break;
        case Field::Slide:
            name += padded(QString::number(fields.slide), piece.width);
            break;
        case Field::Shape:
            name += paddedParts(fields.shape, piece.width);
            break;
        case Field::Name:
            name += safeNamePart(fields.name);
            break;
        case Field::Number:
            name += padded(QString::number(fields.number), piece.width);
            break;
        }
    }
    return name;
}

} // namespace cli
