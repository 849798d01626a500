#pragma once

#include "core/auth/session_controller.h"

// Puts a controller into a state without going through a sign-in.
class SessionControllerProbe {
public:
    static void enterSession(SessionController& controller, Session session)
    {
        controller._enterSession(std::move(session), false);
    }

    static void setRestoring(SessionController& controller, const QString& message)
    {
        controller._restoringSession = true;
        controller._message = message;
        emit controller.changed();
    }
};
