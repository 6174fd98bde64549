// catalogue_support.cpp - the catalogue's one way of asking the built-in image.
#include "catalogue_support.h"

namespace hvl::test {

Call Catalogue(uint16_t id, const Request& request) {
    return ReadThroughEngine(id) ? EngineCall(BuiltinImage(), id, request.Record())
                                 : EntryCall(BuiltinImage(), PartitionOf(id), id, request.Record());
}

}  // namespace hvl::test
