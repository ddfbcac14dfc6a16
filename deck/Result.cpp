/*
 * Maps each ErrorCause to a fixed phrase for a user, to go beside the detail text an Error
 * carries.
 */
#include "Result.h"

namespace deck {

QString causeText(ErrorCause cause) {
    // Every phrase starts in lower case and has no closing full stop.
    switch (cause) {
    case ErrorCause::FileNotFound:
        return QStringLiteral("the file does not exist");
    case ErrorCause::FileUnreadable:
        return QStringLiteral("the file cannot be read");
    case ErrorCause::NotAPresentation:
        return QStringLiteral("not a presentation");
    case ErrorCause::UnsupportedFormat:
        return QStringLiteral("unsupported format");
    case ErrorCause::Encrypted:
        return QStringLiteral("the presentation is protected by a password");
    case ErrorCause::Damaged:
        return QStringLiteral("the file is damaged");
    case ErrorCause::LimitExceeded:
        return QStringLiteral("the file passes a limit of the engine");
    case ErrorCause::NoSuchSlide:
        return QStringLiteral("no such slide");
    case ErrorCause::NoSuchShape:
        return QStringLiteral("no such shape");
    case ErrorCause::NothingToDraw:
        return QStringLiteral("the shape has no picture that can be drawn");
    case ErrorCause::LinkedPicture:
        return QStringLiteral("the picture is linked, not embedded");
    case ErrorCause::PictureUndecodable:
        return QStringLiteral("the picture cannot be decoded");
    case ErrorCause::NoPresentationOpen:
        return QStringLiteral("no presentation is open");
    case ErrorCause::ApplicationNotRunning:
        // Same wording as the detail EngineAutomation::attach gives for this cause, apart from its
        // capital and full stop.
        return QStringLiteral("the presentation engine is not running");
    }
    // Reached only for a value outside the enumeration, for instance one cast from an integer.
    // Every listed cause returns inside the switch.
    return QStringLiteral("unknown failure");
}

} // namespace deck
