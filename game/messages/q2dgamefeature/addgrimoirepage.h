// Q2DGameFeature::AddGrimoirePage: a game message.
// Adds a page to the grimoire.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGameFeature {

class AddGrimoirePage : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(AddGrimoirePage)
    VANTRIS_DECLARE_MSGID

    AddGrimoirePage();

    ::Guid pageId;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::AddGrimoirePage);
