// Q2DGameFeature::FindZoomContainer: a game message.
// Query: which zoom spot leads to this container.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGameFeature {

class FindZoomContainer : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(FindZoomContainer)
    VANTRIS_DECLARE_MSGID

    FindZoomContainer();

    ::Guid containerGuid;  // question
    ::Guid zoomSpotGuid;  // answer
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::FindZoomContainer);
