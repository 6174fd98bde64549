/*
 * public_records.c - the records of hvlapi.h as a caller's compiler lays
 * them out, for the ABI record. The library's own debug information holds
 * RequestRecord, which its functions take, but not ChoiceEntry, which it
 * only writes as words into the caller's buffer; this probe names both, so
 * that a changed field of either changes the record.
 */
#include "hvlapi.h"

__attribute__((visibility("default"))) void HvlAbiPublicRecords(const RequestRecord* request,
                                                                const ChoiceEntry* entry);

void HvlAbiPublicRecords(const RequestRecord* request, const ChoiceEntry* entry) {
    (void)request;
    (void)entry;
}
