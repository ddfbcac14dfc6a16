#pragma once

#include <QString>
#include <stdexcept>

// An unexpected failure inside a handler: what the error report shows. The number is kept for
// callers that tell failures apart; the report itself never shows it.
class AppError : public std::runtime_error {
public:
    AppError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number),
          description_(description) {}
    // reason: why it failed, without the file and the shape that the description names.
    AppError(int number, const QString& description, const QString& reason)
        : AppError(number, description) {
        reason_ = reason;
    }
    explicit AppError(const QString& description) : AppError(0, description) {}

    int number() const { return number_; }
    const QString& description() const { return description_; }
    // Why it failed; the description when no reason was given apart from it.
    const QString& reason() const { return reason_.isEmpty() ? description_ : reason_; }

private:
    int number_;
    QString description_;
    QString reason_;
};

// The description of any failure caught by a guard.
QString describeFailure(const std::exception& failure);

// Why a failure happened: its reason when it is an AppError, else its description.
QString failureReason(const std::exception& failure);
