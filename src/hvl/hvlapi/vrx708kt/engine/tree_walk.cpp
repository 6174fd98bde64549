// tree_walk.cpp - the library's walk: the route with nobody observing it.
#include "engine/tree_walk.h"

#include "engine/tree_walk_route.h"

namespace hvl {

// NoWalkObserver's empty hooks and NoNodeIndex make this the plain route from depth 0, with no
// call context, so printer data comes through the request's handle.
int32_t WalkNode(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request, uint32_t head,
                 uint32_t tail, LeafRef* leafRef) {
    NoWalkObserver observer;
    return WalkNodeObserved(image, itemId, request, head, tail, NoNodeIndex{}, leafRef, observer);
}

// The call is passed down so a printer-data selector opens the call's named printer on its first
// read.
int32_t WalkNode(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request, uint32_t head,
                 uint32_t tail, LeafRef* leafRef, CallContext* call) {
    NoWalkObserver observer;
    return WalkNodeObserved(image, itemId, request, head, tail, NoNodeIndex{}, leafRef, observer, call);
}

}  // namespace hvl
