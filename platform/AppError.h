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
    explicit AppError(const QString& description) : AppError(0, description) {}

    int number() const { return number_; }
    const QString& description() const { return description_; }

private:
    int number_;
    QString description_;
};

// The description of any failure caught by a guard.
QString describeFailure(const std::exception& failure);
