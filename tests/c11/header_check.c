/* The public header must compile as plain C11. */
#include "hvlapi.h"

int32_t hvl_header_check(void);

int32_t hvl_header_check(void) {
    RequestRecord request = {0};
    ChoiceEntry entry = {0};
    uint32_t size = 0;
    HvlAccessFunction entryPoints[6] = {
        HVL_AccessRootDataBase, HVL_AccessDrvDataBase, HVL_AccessLMDataBase,
        HVL_AccessMntDataBase, HVL_AccessPADataBase, HVL_AccessSMDataBase};
    (void)request;
    (void)size;
    /* entry.value is 0 from the zero initializer, so the result is RESULT_OK when the first entry
       point is non-null and RESULT_ERROR otherwise. */
    return entry.value + (entryPoints[0] != 0 ? RESULT_OK : RESULT_ERROR);
}
