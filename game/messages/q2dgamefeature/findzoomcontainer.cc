#include "game/messages/q2dgamefeature/findzoomcontainer.h"

// Class and message-id definitions for FindZoomContainer, plus its empty constructor.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::FindZoomContainer, "FIZS", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::FindZoomContainer)

namespace Q2DGameFeature {

// zoomSpotGuid keeps Guid's default if no zoom spot answers the query.
FindZoomContainer::FindZoomContainer() {}

}  // namespace Q2DGameFeature
