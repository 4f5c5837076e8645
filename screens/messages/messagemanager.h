// MessageManager: the message manager the blueprints create ("MessageManager"); scripts,
// properties and the scene input find it under that name.
#pragma once

#include "screens/messages/messagemanagerbase.h"

class MessageManager : public MessageManagerBase {
    VANTRIS_DECLARE_CLASS(MessageManager)
    VANTRIS_DECLARE_SINGLETON(MessageManager)
public:
    MessageManager();
    ~MessageManager() override;
};

VANTRIS_REGISTER_CLASS(MessageManager);
