#pragma once

#include <QString>
#include <utility>
#include <variant>

namespace deck {

// Why an operation of the engine failed. Each cause is one kind of trouble a
// user can be told about; the detail text says the rest.
enum class ErrorCause {
    FileNotFound,
    FileUnreadable,
    NotAPresentation,
    UnsupportedFormat, // older binary formats, strict OOXML variants we do not read
    Encrypted,
    Damaged,       // structure broken, truncated, inconsistent
    LimitExceeded, // a bound of the engine was passed (size, count, depth, pixels)
    NoSuchSlide,
    NoSuchShape,
    NothingToDraw, // the shape has no picture the engine can draw
    LinkedPicture, // the picture lives outside the file and is not fetched
    PictureUndecodable,
    NoPresentationOpen,
    ApplicationNotRunning,
};

struct Error {
    ErrorCause cause;
    QString detail;
};

QString causeText(ErrorCause cause);

// A value or the error that kept it from being made.
template <typename T> class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<T>(state_); }
    const T& value() const& { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    const Error& error() const { return std::get<Error>(state_); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

private:
    std::variant<T, Error> state_;
};

// For operations that give nothing back but may fail.
struct Nothing {};
using Status = Result<Nothing>;

inline Error makeError(ErrorCause cause, QString detail) {
    return Error{cause, std::move(detail)};
}

} // namespace deck
