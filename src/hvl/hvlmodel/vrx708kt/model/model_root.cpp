// model_root.cpp - the Root partition: versions, companion files and the
// printer-data value names.
#include <string>

#include "model/model.h"

namespace hvl::imagegen {
namespace {

// The names under which the driver keeps its printer data, by the key a
// caller (or a printer-data selector) passes as setting 0.
struct ValueName {
    // Each key appears once in the table, so every case of the switch built from it is distinct.
    int32_t key;
    const char* name;
};
constexpr ValueName kValueNames[] = {
    {1, "VrxUI_CustomPhotoDetect"},    {2, "VrxUI_CustomECPMode"},
    {3, "VrxUI_CustomPausePage"},      {4, "VrxUI_CustomPauseScan"},
    {5, "VrxUI_CustomPHAAfter"},       {6, "VrxUI_CustomManualPHA"},
    {7, "VrxUI_CustomCleanAfter"},     {8, "VrxUI_CustomEconomyClean"},
    {9, "VrxUI_CustomInkOutDetect"},   {10, "VrxUI_CustomPreventTrans"},
    {11, "VrxUI_CustomEnableSealedPrintMode"}, {12, "VrxUI_CustomEvenlyPrint"},
    {51, "VrxUI_InkDry"},              {101, "VrxSLM_CHDID"},
    {102, "VrxSLM_CartridgeDetectID"}, {151, "VrxUI_AutoPowerOn"},
    {152, "VrxUI_AutoPowerOff"},       {153, "VrxUI_SilentModeEnable"},
    {154, "VrxUI_SilentModeTime"},     {156, "VrxUI_InkAlertEnable"},
    {201, "VrxSLM_SSR"}, {202, "VrxSLM_SFA"}, {203, "VrxSLM_RDC"}, {204, "VrxSLM_RST"},
    {205, "VrxSLM_TLN"}, {206, "VrxSLM_FEP"}, {207, "VrxSLM_BST"}, {208, "VrxSLM_ECH"},
    {209, "VrxSLM_PID"}, {210, "VrxSLM_TRB"}, {211, "VrxSLM_CHD"}, {212, "VrxSLM_CIL"},
    {213, "VrxSLM_SPS"}, {214, "VrxSLM_OPT"}, {215, "VrxSLM_LVR"}, {216, "VrxSLM_MID"},
    {217, "VrxSLM_HCU"}, {218, "VrxSLM_DJS"}, {219, "VrxSLM_DBS"}, {220, "VrxSLM_DWS"},
    {221, "VrxSLM_DOC"}, {222, "VrxSLM_DSC"}, {223, "VrxSLM_CIR"},
    {301, "VrxSLM_DeviceID"},          {302, "VrxSLM_Status"},
    {303, "VrxSLM_UserName"},          {304, "VrxSLM_PaperSource"},
    {305, "VrxSLM_JobId"},             {306, "VrxSLM_Page"},
    {307, "VrxSLM_Notify"},            {308, "VrxSLM_ECP"},
    {309, "VrxSLM_BSCCStatus"},        {310, "VrxSLM_TimeLastUpdated"},
    {311, "VrxSLM_CartridgeJobInfo"},  {313, "VrxSLM_Version"},
    {314, "VrxSLM_LMStatusType"},      {315, "VrxSLM_LMStatusNoofParam"},
    {316, "VrxSLM_LMStatusParam1"},    {317, "VrxSLM_LMStatusParam2"},
    {318, "VrxSLM_LMStatusParam3"},    {319, "VrxSLM_LMStatusParam4"},
    {320, "VrxSLM_LMStatusParam5"},    {321, "VrxSLM_Bidirection"},
    {322, "VrxSLM_AllowCancel"},       {323, "VrxSLM_WriteError"},
    {324, "VrxSLM_DifferentPrinter"},  {325, "VrxSLM_StatusInfo"},
    {326, "VrxSLM_LMStatusMagicNumber"}, {327, "VrxSLM_DisplayDialog"},
    {402, "VrxUI_ManageablePrinter"},  {403, "VrxUI_ShipmentPlace"},
    {404, "VrxUI_LanguageDefault"},    {405, "VrxUI_LanguageCurrent"},
    {406, "VrxUI_LanguageSelect"},     {501, "VrxPP_Counter"},
    {502, "VrxPP_LMCheck"},            {503, "VrxPP_TurnPage"},
    {504, "VrxPP_DupInfo"},
};
// Pins the row count, so adding or dropping a row without updating the check fails to compile.
static_assert(sizeof(kValueNames) / sizeof(kValueNames[0]) == 78);

// The status codes a caller may pass as a string; each answers the value
// name "VrxSLM_" and the same three letters.
constexpr const char* kStatusCodes[] = {
    "SSR", "SFA", "RDC", "RST", "TLN", "FEP", "BST", "ECH", "PID", "TRB", "CHD", "CIL",
    "SPS", "OPT", "LVR", "MID", "HCU", "DJS", "DBS", "DWS", "DOC", "DSC", "CIR",
};
// These 23 codes are the same, in the same order, as keys 201 to 223 of kValueNames. So item
// 0x0012 by string and kValueNameItem by number give the same names for them.
static_assert(sizeof(kStatusCodes) / sizeof(kStatusCodes[0]) == 23);

// Companion file names: eleven characters each.
constexpr char kDriverModule[] = "VRX78DR.DLL";
constexpr char kInterfaceModule[] = "VRX78UI.DLL";
constexpr char kResourceModule[] = "VRX78RS.DLL";
constexpr char kStatusModule[] = "VRX78LM.DLL";
constexpr char kProcessorModule[] = "VRX78PP.DLL";
constexpr char kMonitorProgram[] = "VRX78ST.EXE";
constexpr char kHelpFile[] = "VRX78HL.HLP";
constexpr char kSetupFile[] = "VRX78KT.INI";
constexpr char kPortMonitor[] = "VRX7 Series Bidi Port Monitor";
constexpr char kPrintProcessor[] = "VRX708KT Series Print Processor";
// sizeof counts the null, so 12 means exactly eleven characters, and a name of another length
// fails to compile.
static_assert(sizeof(kDriverModule) == 12 && sizeof(kInterfaceModule) == 12 &&
              sizeof(kResourceModule) == 12 && sizeof(kStatusModule) == 12 &&
              sizeof(kProcessorModule) == 12 && sizeof(kMonitorProgram) == 12 &&
              sizeof(kHelpFile) == 12 && sizeof(kSetupFile) == 12);
// 30 and 32 mean names of 29 and 31 characters.
static_assert(sizeof(kPortMonitor) == 30 && sizeof(kPrintProcessor) == 32);

}  // namespace

// Binds each Root item to a constant, a text, or a lookup by setting 0 or string 0, and describes
// it.
void DescribeRootItems(ImageModel& m) {
    Item(m, 0x0002, Text(0x0002, "1.50"));
    Describe(m, 0x0002, Answer::Text, "the driver's version");
    Item(m, 0x0003, Text(0x0003, kDriverModule));
    Describe(m, 0x0003, Answer::Text, "file name of a companion module of the driver");
    Item(m, 0x0004, Int8(0x0004, {1}));
    Describe(m, 0x0004, Answer::Numbers, "constant number");
    Item(m, 0x0005, Int8(0x0005, {102}));
    Describe(m, 0x0005, Answer::Numbers, "constant number");
    Item(m, 0x0006, Int8(0x0006, {103}));
    Describe(m, 0x0006, Answer::Numbers, "constant number");
    Item(m, 0x0007, Int8(0x0007, {102}));
    Describe(m, 0x0007, Answer::Numbers, "constant number");

    std::vector<Alt> names;
    // One case per table row, answering the name as text under kValueNameItem. A key not in the
    // table has no case.
    for (const auto& entry : kValueNames) {
        names.push_back(Case(entry.key, Text(kValueNameItem, entry.name)));
    }
    Item(m, kValueNameItem, Switch(0, names));
    Describe(m, kValueNameItem, Answer::Text, "printer-data value name of the key in setting 0");

    Item(m, 0x0009, Int8(0x0009, {1}));
    Describe(m, 0x0009, Answer::Numbers, "constant number");
    Item(m, 0x000C, Int8(0x000C, {1}));
    Describe(m, 0x000C, Answer::Numbers, "constant number");
    Item(m, 0x000D, Int8(0x000D, {0}));
    Describe(m, 0x000D, Answer::Numbers, "constant number");
    Item(m, 0x000E, Int8(0x000E, {3}));
    Describe(m, 0x000E, Answer::Numbers, "constant number");
    Item(m, 0x000F, Int8(0x000F, {0}));
    Describe(m, 0x000F, Answer::Numbers, "constant number");
    Item(m, 0x0010, Text(0x0010, kHelpFile));
    Describe(m, 0x0010, Answer::Text, "file name of the driver's help file");
    Item(m, 0x0011, Int16(0x0011, {17603}));
    Describe(m, 0x0011, Answer::Numbers, "constant number");

    std::vector<Alt> codes;
    for (const char* code : kStatusCodes) {
        // The answer is the prefix joined to the code, so SSR gives VrxSLM_SSR, the same text as
        // key 201.
        codes.push_back(StrCase(code, Text(0x0012, std::string("VrxSLM_") + code)));
    }
    // Chosen by string 0, while kValueNameItem chooses by the number in setting 0.
    Item(m, 0x0012, StrSwitch(0, codes));
    Describe(m, 0x0012, Answer::Text, "printer-data value name of the three-letter code in string 0");

    Item(m, 0x0013, Text(0x0013, kInterfaceModule));
    Describe(m, 0x0013, Answer::Text, "file name of a companion module of the driver");
    Item(m, 0x0014, Text(0x0014, kResourceModule));
    Describe(m, 0x0014, Answer::Text, "file name of a companion module of the driver");
    Item(m, 0x0018, Text(0x0018, kStatusModule));
    Describe(m, 0x0018, Answer::Text, "file name of a companion module of the driver");
    Item(m, 0x0019, Text(0x0019, kPortMonitor));
    Describe(m, 0x0019, Answer::Text, "name of the port monitor the driver works with");
    Item(m, 0x001D, Text(0x001D, kSetupFile));
    Describe(m, 0x001D, Answer::Text, "file name of the driver's initialisation file");
    Item(m, 0x0021, Int8(0x0021, {1}));
    Describe(m, 0x0021, Answer::Numbers, "constant number");
    Item(m, 0x0022, Int8(0x0022, {0}));
    Describe(m, 0x0022, Answer::Numbers, "constant number");
    Item(m, 0x0023, Text(0x0023, kPrintProcessor));
    Describe(m, 0x0023, Answer::Text, "name of the driver's print processor");
    Item(m, 0x0024, Int8(0x0024, {1}));
    Describe(m, 0x0024, Answer::Numbers, "constant number");
    Item(m, 0x0026, Text(0x0026, kProcessorModule));
    Describe(m, 0x0026, Answer::Text, "file name of a companion module of the driver");
    Item(m, 0x0027, Text(0x0027, kMonitorProgram));
    Describe(m, 0x0027, Answer::Text, "file name of a companion module of the driver");
}

}  // namespace hvl::imagegen
