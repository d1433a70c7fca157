/*
 * Decodes signals packed as bit fields in 8-byte messages, where a message's payload arrives as
 * two 32-bit words held in doubles. Constant tables describe each message's fields, byte order and
 * names; static_assert checks them at compile time, and an index built from them finds a signal's
 * field without a search. buildSample goes from message and signal through that index to the
 * layout, extracts the raw bits and scales them. The remaining methods translate between
 * identifiers, names and channel paths using the same tables. KWTR_Message and KWTR_Signal values
 * serve directly as table indices, so the tables must keep the order of those enumerations.
 * Nothing here changes at run time.
 */
#include "View/KWTR_MessageManager.h"

#include "fwkArchiveQueryManagerImpl.h"

#include <QtDebug>
#include <QtEndian>

#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace {

// Decides how a field runs from its start bit and whether buildSample swaps the payload's bytes.
// Bits are numbered byte * 8 + bit in both orders. An Intel field grows upward from its start; a
// Motorola field runs downward and, past bit 0 of a byte, goes on at bit 7 of the next byte.
enum class BitOrder { Motorola, Intel };

// One signal's unsigned bit field in its message: `start` is the field's
// least significant bit (Intel) or its most significant bit (Motorola).
struct SignalLayout {
    KWTR_Signal signal;
    int start;
    int length;
    // The decoded value is offset + factor * raw. With factor 0.75 and offset -15, raw 0 gives -15
    // and raw 20 gives 0. Raw fields are unsigned, so negative values come from the offset.
    double factor;
    double offset;
};

// Owns nothing: the names and layouts point to constants that must live as long as the table. Two
// messages may point to the same layout list.
struct MessageInfo {
    const char* name;
    const char* otherName; // a second spelling stored files may carry, or nullptr
    BitOrder order;
    const SignalLayout* layouts; // in catalogue order
    int count;
};

// Both counts size the tables and bound the index checks. A table with more entries than its count
// does not compile, but one with fewer leaves null names at its end, so a count and its table have
// to change together.
constexpr int kMessageCount = 20;
constexpr int kSignalCount = 205;

// Indexed by KWTR_Signal, so an entry's place matters as much as its text. getSignalFromString
// compares exactly; the uneven capitals, as in "PRIST_DX" beside "PRIST_sx" or "CLutch1RealLube"
// beside "Clutch2RealLube", are part of the names and must stay.
constexpr const char* kSignalNames[kSignalCount] = {
    "FR_dx",
    "LAMSONI_dx",
    "RL_dx",
    "wnwa_dx",
    "wnwe_dx",
    "ZWOUT_dx",
    "zwbas_dx",
    "rlsol_w_dx",
    "zwspae_dx",
    "B_hfm_dx",
    "zwgru_dx",
    "wdkba_dx",
    "FR_sx",
    "LAMSONI_sx",
    "RL_sx",
    "wnwa_sx",
    "wnwe_sx",
    "ZWOUT_sx",
    "zwbas_sx",
    "rlsol_w_sx",
    "zwspae_sx",
    "B_hfm_sx",
    "zwgru_sx",
    "wdkba_sx",
    "B_dluerk_dx",
    "B_hks_dx",
    "B_luaerk_dx",
    "B_luerk_dx",
    "B_phada_dx",
    "B_phade_dx",
    "ChrCtl_flgMnfldActr_dx",
    "redist_dx",
    "mshfm_dx",
    "ChrCtl_ratMnfldActrPosnAct_dx",
    "wbhxxs1_dx",
    "prsoll_w_dx",
    "PRIST_DX",
    "milsol_w_dx",
    "T_Air",
    "DCLV_Actualmode",
    "DCLV_curLV",
    "B_dluerk_sx",
    "B_hks_sx",
    "B_luaerk_sx",
    "B_luerk_sx",
    "B_phada_sx",
    "B_phade_sx",
    "ChrCtl_flgMnfldActr_sx",
    "redist_sx",
    "mshfm_sx",
    "ChrCtl_ratMnfldActrPosnAct_sx",
    "wbhxxs1_sx",
    "prsoll_w_sx",
    "PRIST_sx",
    "milsol_w_sx",
    "DCHV_Actualmode",
    "DCHV_curHV",
    "DrvPrgSwt_flgFrzHybManVal",
    "DrvPrgSwt_flgBoostBtn",
    "CoVeh_trqRefICE",
    "CoVeh_trqEAD",
    "CoVeh_trqDes",
    "CoVeh_trqLead",
    "VehMot_trqWOIntv",
    "ActMod_trqInr",
    "EM1_strt",
    "EM1_stbt",
    "EM1_mxrt",
    "EM1_temp",
    "EM1_actmode",
    "EM1_torque",
    "MaximumCellsTemperature",
    "EM1_mxbt",
    "DrvPrgSwt_stHybManSwt",
    "DrvPrgSwt_flgPlslSwt",
    "DrvPrgSwt_flgPlsl",
    "Clutch1Speed",
    "NCRTgtGearOdd",
    "NCRTgtClutch",
    "Clutch2Speed",
    "NCRTipMinus",
    "NCRTipPlus",
    "NCRTgtGearEven",
    "NCRCoolerOutTemp",
    "NCRHyReqTorque",
    "NCROutputSpeed",
    "Rod2ActPos",
    "Rod1ActPos",
    "Rod4ActPos",
    "Rod3ActPos",
    "NCRSystemPress",
    "NCRSystemPressTgt",
    "Clutch2Temp",
    "Clutch1Temp",
    "Clutch2PressurePID",
    "Clutch1PressurePID",
    "Clutch1ActTorque",
    "Clutch2ActTorque",
    "Clutch1ActPressure",
    "CLutch2ActPressure",
    "Clutch1TgtPressure",
    "Clutch2TgtPressure",
    "Clutch2RealLube",
    "CLutch1RealLube",
    "NCRsysPressurePID",
    "Ionsignal",
    "Nsample",
    "ShownAbsTdc",
    "SAKnock_0",
    "SAKnock_1",
    "SAKnock_2",
    "SAKnock_3",
    "SAKnock_4",
    "SAKnock_5",
    "SAKnock_6",
    "SAKnock_7",
    "ThPeakId",
    "CntTaskNoSync",
    "IonAbsTdc",
    "EffDwellTime",
    "IonSelectCyl",
    "StPhaseCyl",
    "SAout",
    "StDiag_03",
    "StDiag_04",
    "StDiag_05",
    "StDiag_09",
    "StDiag_10",
    "StDiag_11",
    "StDiag_12",
    "StDiag_13",
    "StDiag_14",
    "StDiag_15",
    "StDiag_16",
    "StDiag_17",
    "StDiag_18",
    "StDiag_20",
    "StDiag_21",
    "StDiag_22",
    "StDiag_23",
    "StDiag_24",
    "StDiag_25",
    "StDiag_26",
    "StDiag_27",
    "StDiag_29",
    "StDiag_31",
    "StDiag_32",
    "StDiag_36",
    "StDiag_37",
    "StDiag_48",
    "Start_Th",
    "Start_Ch",
    "VBattery",
    "Rpm",
    "Start_ion",
    "StartFftKnockId",
    "FlgSyncPhased",
    "EnMSpark",
    "IntIon_0",
    "StMisf_0",
    "IntIon_1",
    "StMisf_1",
    "IntIon_2",
    "StMisf_2",
    "IntIon_3",
    "StMisf_3",
    "IntIon_4",
    "StMisf_4",
    "IntIon_5",
    "StMisf_5",
    "IntIon_6",
    "StMisf_6",
    "IntIon_7",
    "StMisf_7",
    "KnockInt_0",
    "FlgWrongIgnIn_0",
    "FlgCntKnockCohInc_0",
    "KnockInt_1",
    "FlgWrongIgnIn_1",
    "FlgCntKnockCohInc_1",
    "KnockInt_2",
    "FlgWrongIgnIn_2",
    "FlgCntKnockCohInc_2",
    "KnockInt_3",
    "FlgWrongIgnIn_3",
    "FlgCntKnockCohInc_3",
    "KnockInt_4",
    "FlgWrongIgnIn_4",
    "FlgCntKnockCohInc_4",
    "KnockInt_5",
    "FlgWrongIgnIn_5",
    "FlgCntKnockCohInc_5",
    "KnockInt_6",
    "FlgWrongIgnIn_6",
    "FlgCntKnockCohInc_6",
    "KnockInt_7",
    "FlgWrongIgnIn_7",
    "FlgCntKnockCohInc_7",
    "EmergencySwitch",
    "HV_CIRCUIT_ALERT",
    "HVS_STATE_MACHINE_STS",
    "Serial_Nr",
    "SW_Ver",
    "HVS_CNT",
    "INTERNAL_FAULT",
};

// Layout lists put together at compile time.
template <std::size_t N> using LayoutList = std::array<SignalLayout, N>;

// The fields of `bank` for the signals `shift` places further in the
// catalogue, then `tail`. The right bank's messages (SX) have their fields
// where the left bank's (DX) have them, and their signals follow the left
// bank's in the same order.
template <std::size_t N, std::size_t T = 0>
constexpr LayoutList<N + T> bankLayout(const SignalLayout (&bank)[N], int shift,
                                       const LayoutList<T>& tail = {})
{
    // Initialised because a constexpr function may not leave a local variable uninitialised before
    // C++20.
    LayoutList<N + T> list{};
    for (std::size_t i = 0; i < N; ++i) {
        list[i] = bank[i];
        // Only the signal changes; start, length, factor and offset are taken over from `bank`.
        // Adding to the enumeration value gives an int, hence the cast back.
        list[i].signal = static_cast<KWTR_Signal>(bank[i].signal + shift);
    }
    for (std::size_t i = 0; i < T; ++i) {
        // The tail is copied without the shift, because its signals belong to one bank only and
        // are already named exactly.
        list[N + i] = tail[i];
    }
    return list;
}

// NCM_DBG_MOT4_DX and NCM_DBG_MOT4_SX
constexpr SignalLayout kMot4[] = {
    {KWTR_SIG_FR_dx, 7, 4, 0.034, 0.75},   {KWTR_SIG_LAMSONI_dx, 3, 5, 0.03, 0.7},
    {KWTR_SIG_RL_dx, 14, 6, 4, 0},         {KWTR_SIG_wnwa_dx, 8, 5, 1.875, -30},
    {KWTR_SIG_wnwe_dx, 19, 5, 1.875, -30}, {KWTR_SIG_ZWOUT_dx, 30, 6, 1.5, -30},
    {KWTR_SIG_zwbas_dx, 24, 6, 1.5, -30},  {KWTR_SIG_rlsol_w_dx, 34, 6, 4, 0},
    {KWTR_SIG_zwspae_dx, 44, 6, 1.5, -30}, {KWTR_SIG_B_hfm_dx, 54, 1, 1, 0},
    {KWTR_SIG_zwgru_dx, 53, 6, 1.5, -30},  {KWTR_SIG_wdkba_dx, 63, 8, 0.392, 0},
};
// True when every signal of `bank` named "<stem>_dx" (or "_DX") has the
// signal `shift` places later named "<stem>_sx".
template <std::size_t N> constexpr bool pairsBanks(const SignalLayout (&bank)[N], int shift)
{
    for (const SignalLayout& l : bank) {
        const char* dx = kSignalNames[l.signal];
        // `shift` has to stay inside the name table. As the function is evaluated in a
        // static_assert, an index outside it stops the build.
        const char* sx = kSignalNames[l.signal + shift];
        std::size_t n = 0;
        // Finds the first difference between the two names. "FR_dx" and "FR_sx" stop at n = 3, on
        // 'd' against 's'. Equal names run to the terminator and fail the test for the ending
        // below.
        while (dx[n] != '\0' && dx[n] == sx[n]) {
            ++n;
        }
        // The && chain reads a character only when the one before it matched, so it does not go
        // past the end of a shorter name.
        const bool endsDx =
            (dx[n] == 'd' || dx[n] == 'D') && (dx[n + 1] == 'x' || dx[n + 1] == 'X') && dx[n + 2] == '\0';
        // The shared part must be non-empty and end in an underscore. The left suffix may be in
        // either case, as "PRIST_DX" needs, while the right one must be "sx" in lower case.
        if (n == 0 || dx[n - 1] != '_' || !endsDx || sx[n] != 's' || sx[n + 1] != 'x' || sx[n + 2] != '\0') {
            return false;
        }
    }
    return true;
}

// A shift of 0 copies the left bank's list unchanged.
constexpr auto kMot4Dx = bankLayout(kMot4, 0);
// The shift is taken from the first signal of each bank, 12 places in the name table, so signals
// added ahead of both banks do not disturb it.
constexpr auto kMot4Sx = bankLayout(kMot4, KWTR_SIG_FR_sx - KWTR_SIG_FR_dx);
// Guards the assumption behind the shift: a signal inserted into or moved within only one bank
// would silently give its neighbours' names to the other bank's fields.
static_assert(pairsBanks(kMot4, KWTR_SIG_FR_sx - KWTR_SIG_FR_dx), "MOT4 banks out of step");

// NCM_DBG_MOT5_DX and NCM_DBG_MOT5_SX: the same first fields, then each its own.
constexpr SignalLayout kMot5[] = {
    {KWTR_SIG_B_dluerk_dx, 7, 1, 1, 0},
    {KWTR_SIG_B_hks_dx, 6, 1, 1, 0},
    {KWTR_SIG_B_luaerk_dx, 5, 1, 1, 0},
    {KWTR_SIG_B_luerk_dx, 4, 1, 1, 0},
    {KWTR_SIG_B_phada_dx, 3, 1, 1, 0},
    {KWTR_SIG_B_phade_dx, 2, 1, 1, 0},
    {KWTR_SIG_ChrCtl_flgMnfldActr_dx, 1, 1, 1, 0},
    {KWTR_SIG_redist_dx, 0, 4, 1, 0},
    {KWTR_SIG_mshfm_dx, 12, 6, 15.625, 0},
    {KWTR_SIG_ChrCtl_ratMnfldActrPosnAct_dx, 22, 6, 1.5625, 0},
    {KWTR_SIG_wbhxxs1_dx, 16, 8, 1.5, 0},
    {KWTR_SIG_prsoll_w_dx, 24, 6, 0.34375, 0},
    {KWTR_SIG_PRIST_DX, 34, 6, 0.34375, 0},
    {KWTR_SIG_milsol_w_dx, 44, 6, 1.5625, 0},
};
// The last three signals exist only in the left message. They stay out of kMot5 because the right
// bank has no counterparts for them.
constexpr auto kMot5Dx = bankLayout(kMot5, 0,
                                    LayoutList<3>{{
                                        {KWTR_SIG_T_Air, 54, 5, 4.375, -20},
                                        {KWTR_SIG_DCLV_Actualmode, 49, 2, 1, 0},
                                        {KWTR_SIG_DCLV_curLV, 63, 8, 2, 0},
                                    }});
// The shift is 17 in the name table: the 14 shared signals plus the left bank's own 3. The right
// message uses the bits after the shared fields differently: bit 54 starts the 8-bit DCHV_curHV
// here, but the 5-bit T_Air in the left message.
constexpr auto kMot5Sx = bankLayout(kMot5, KWTR_SIG_B_dluerk_sx - KWTR_SIG_B_dluerk_dx,
                                    LayoutList<2>{{
                                        {KWTR_SIG_DCHV_Actualmode, 62, 2, 1, 0},
                                        {KWTR_SIG_DCHV_curHV, 54, 8, 0.1, 0},
                                    }});
static_assert(pairsBanks(kMot5, KWTR_SIG_B_dluerk_sx - KWTR_SIG_B_dluerk_dx), "MOT5 banks out of step");

// NCM_DBG_MOT_TRQ
constexpr SignalLayout kMotTrq[] = {
    {KWTR_SIG_DrvPrgSwt_flgFrzHybManVal, 59, 1, 1, 0}, {KWTR_SIG_DrvPrgSwt_flgBoostBtn, 58, 1, 1, 0},
    {KWTR_SIG_CoVeh_trqRefICE, 7, 10, 4.88, -1000},    {KWTR_SIG_CoVeh_trqEAD, 19, 10, 4.88, -1000},
    {KWTR_SIG_CoVeh_trqDes, 53, 10, 4.88, -1000},      {KWTR_SIG_CoVeh_trqLead, 47, 10, 4.88, -1000},
    {KWTR_SIG_VehMot_trqWOIntv, 13, 10, 4.88, -1000},  {KWTR_SIG_ActMod_trqInr, 25, 10, 1, 0},
};
// NCM_DBG_MOT_HYB
constexpr SignalLayout kMotHyb[] = {
    {KWTR_SIG_EM1_strt, 7, 8, 1, 0},
    {KWTR_SIG_EM1_stbt, 15, 8, 1, 0},
    {KWTR_SIG_EM1_mxrt, 45, 8, 1, 0},
    {KWTR_SIG_EM1_temp, 29, 8, 1, -40},
    {KWTR_SIG_EM1_actmode, 37, 2, 1, 0},
    {KWTR_SIG_EM1_torque, 23, 10, 1, -511},
    {KWTR_SIG_MaximumCellsTemperature, 35, 6, 1, 0},
    {KWTR_SIG_EM1_mxbt, 53, 8, 1, 0},
    {KWTR_SIG_DrvPrgSwt_stHybManSwt, 61, 4, 1, 0},
    {KWTR_SIG_DrvPrgSwt_flgPlslSwt, 57, 1, 1, 0},
    {KWTR_SIG_DrvPrgSwt_flgPlsl, 56, 1, 1, 0},
};
// NCR_DEBUG_HI_Msg1
constexpr SignalLayout kNcrMsg1[] = {
    {KWTR_SIG_Clutch1Speed, 7, 13, 4, -16382}, {KWTR_SIG_NCRTgtGearOdd, 27, 4, 1, 0},
    {KWTR_SIG_NCRTgtClutch, 29, 2, 1, 0},      {KWTR_SIG_Clutch2Speed, 10, 13, 4, -16382},
    {KWTR_SIG_NCRTipMinus, 34, 1, 1, 0},       {KWTR_SIG_NCRTipPlus, 35, 1, 1, 0},
    {KWTR_SIG_NCRTgtGearEven, 39, 4, 1, 0},    {KWTR_SIG_NCRCoolerOutTemp, 33, 7, 2, -56},
    {KWTR_SIG_NCRHyReqTorque, 61, 6, 4, 0},    {KWTR_SIG_NCROutputSpeed, 42, 13, 4, -16382},
};
// NCR_DEBUG_HI_Msg2
constexpr SignalLayout kNcrMsg2[] = {
    {KWTR_SIG_Rod1ActPos, 7, 6, 0.4, 0},
    {KWTR_SIG_Rod2ActPos, 1, 6, 0.4, 0},
    {KWTR_SIG_Rod3ActPos, 21, 6, 0.4, 0},
    {KWTR_SIG_Rod4ActPos, 11, 6, 0.4, 0},
    {KWTR_SIG_NCRSystemPress, 31, 8, 0.2, 0},
    {KWTR_SIG_NCRSystemPressTgt, 39, 8, 0.2, 0},
    {KWTR_SIG_Clutch1Temp, 47, 7, 2, -56},
    {KWTR_SIG_Clutch2Temp, 40, 7, 2, -56},
    {KWTR_SIG_Clutch1PressurePID, 60, 5, 0.2, -3.1},
    {KWTR_SIG_Clutch2PressurePID, 49, 5, 0.2, -3.1},
};
// NCR_DEBUG_HI_Msg3
constexpr SignalLayout kNcrMsg3[] = {
    {KWTR_SIG_Clutch1ActTorque, 7, 9, 2, 0},         {KWTR_SIG_Clutch2ActTorque, 14, 9, 2, 0},
    {KWTR_SIG_Clutch1ActPressure, 21, 8, 0.2, 0},    {KWTR_SIG_CLutch2ActPressure, 29, 8, 0.2, 0},
    {KWTR_SIG_Clutch1TgtPressure, 37, 8, 0.2, 0},    {KWTR_SIG_Clutch2TgtPressure, 45, 8, 0.2, 0},
    {KWTR_SIG_CLutch1RealLube, 53, 4, 2, 0},         {KWTR_SIG_Clutch2RealLube, 49, 4, 2, 0},
    {KWTR_SIG_NCRsysPressurePID, 61, 6, 0.4, -12.6},
};
// KELPOR_10_1_DX and KELPOR_10_1_SX
constexpr SignalLayout kIgn1[] = {
    {KWTR_SIG_Ionsignal, 0, 13, 0.5, 0},    {KWTR_SIG_Nsample, 13, 8, 2, 0},
    {KWTR_SIG_ShownAbsTdc, 21, 3, 1, 0},    {KWTR_SIG_SAKnock_0, 24, 5, 0.75, -15},
    {KWTR_SIG_SAKnock_1, 29, 5, 0.75, -15}, {KWTR_SIG_SAKnock_2, 34, 5, 0.75, -15},
    {KWTR_SIG_SAKnock_3, 39, 5, 0.75, -15}, {KWTR_SIG_SAKnock_4, 44, 5, 0.75, -15},
    {KWTR_SIG_SAKnock_5, 49, 5, 0.75, -15}, {KWTR_SIG_SAKnock_6, 54, 5, 0.75, -15},
    {KWTR_SIG_SAKnock_7, 59, 5, 0.75, -15},
};
// KELPOR_10_2_DX and KELPOR_10_2_SX
constexpr SignalLayout kIgn2[] = {
    {KWTR_SIG_ThPeakId, 0, 8, 2, 0},      {KWTR_SIG_CntTaskNoSync, 8, 6, 1, 0},
    {KWTR_SIG_IonAbsTdc, 14, 3, 1, 0},    {KWTR_SIG_EffDwellTime, 17, 7, 16, 0},
    {KWTR_SIG_IonSelectCyl, 24, 3, 1, 0}, {KWTR_SIG_StPhaseCyl, 27, 3, 1, 0},
    {KWTR_SIG_SAout, 30, 7, 1, -30},      {KWTR_SIG_StDiag_03, 37, 1, 1, 0},
    {KWTR_SIG_StDiag_04, 38, 1, 1, 0},    {KWTR_SIG_StDiag_05, 39, 1, 1, 0},
    {KWTR_SIG_StDiag_09, 40, 1, 1, 0},    {KWTR_SIG_StDiag_10, 41, 1, 1, 0},
    {KWTR_SIG_StDiag_11, 42, 1, 1, 0},    {KWTR_SIG_StDiag_12, 43, 1, 1, 0},
    {KWTR_SIG_StDiag_13, 44, 1, 1, 0},    {KWTR_SIG_StDiag_14, 45, 1, 1, 0},
    {KWTR_SIG_StDiag_15, 46, 1, 1, 0},    {KWTR_SIG_StDiag_16, 47, 1, 1, 0},
    {KWTR_SIG_StDiag_17, 48, 1, 1, 0},    {KWTR_SIG_StDiag_18, 49, 1, 1, 0},
    {KWTR_SIG_StDiag_20, 50, 1, 1, 0},    {KWTR_SIG_StDiag_21, 51, 1, 1, 0},
    {KWTR_SIG_StDiag_22, 52, 1, 1, 0},    {KWTR_SIG_StDiag_23, 53, 1, 1, 0},
    {KWTR_SIG_StDiag_24, 54, 1, 1, 0},    {KWTR_SIG_StDiag_25, 55, 1, 1, 0},
    {KWTR_SIG_StDiag_26, 56, 1, 1, 0},    {KWTR_SIG_StDiag_27, 57, 1, 1, 0},
    {KWTR_SIG_StDiag_29, 58, 1, 1, 0},    {KWTR_SIG_StDiag_31, 59, 1, 1, 0},
    {KWTR_SIG_StDiag_32, 60, 1, 1, 0},    {KWTR_SIG_StDiag_36, 61, 1, 1, 0},
    {KWTR_SIG_StDiag_37, 62, 1, 1, 0},    {KWTR_SIG_StDiag_48, 63, 1, 1, 0},
};
// KELPOR_10_3_DX and KELPOR_10_3_SX
constexpr SignalLayout kIgn3[] = {
    {KWTR_SIG_Start_Th, 0, 9, 1, 0},       {KWTR_SIG_Start_Ch, 9, 9, 1, 0},
    {KWTR_SIG_VBattery, 18, 2, 1, 0},      {KWTR_SIG_Rpm, 20, 11, 8, 0},
    {KWTR_SIG_Start_ion, 31, 9, 1, 0},     {KWTR_SIG_StartFftKnockId, 40, 9, 1, 0},
    {KWTR_SIG_FlgSyncPhased, 49, 1, 1, 0}, {KWTR_SIG_IonAbsTdc, 50, 3, 1, 0},
    {KWTR_SIG_EnMSpark, 53, 1, 1, 0},
};
// KELPOR_10_4_DX and KELPOR_10_4_SX
constexpr SignalLayout kIgn4[] = {
    {KWTR_SIG_IntIon_0, 0, 6, 1024, 0},  {KWTR_SIG_StMisf_0, 6, 2, 1, 0},
    {KWTR_SIG_IntIon_1, 8, 6, 1024, 0},  {KWTR_SIG_StMisf_1, 14, 2, 1, 0},
    {KWTR_SIG_IntIon_2, 16, 6, 1024, 0}, {KWTR_SIG_StMisf_2, 22, 2, 1, 0},
    {KWTR_SIG_IntIon_3, 24, 6, 1024, 0}, {KWTR_SIG_StMisf_3, 30, 2, 1, 0},
    {KWTR_SIG_IntIon_4, 32, 6, 1024, 0}, {KWTR_SIG_StMisf_4, 38, 2, 1, 0},
    {KWTR_SIG_IntIon_5, 40, 6, 1024, 0}, {KWTR_SIG_StMisf_5, 46, 2, 1, 0},
    {KWTR_SIG_IntIon_6, 48, 6, 1024, 0}, {KWTR_SIG_StMisf_6, 54, 2, 1, 0},
    {KWTR_SIG_IntIon_7, 56, 6, 1024, 0}, {KWTR_SIG_StMisf_7, 62, 2, 1, 0},
};
// KELPOR_10_5_DX and KELPOR_10_5_SX
constexpr SignalLayout kIgn5[] = {
    {KWTR_SIG_KnockInt_0, 0, 6, 0.5, 0},         {KWTR_SIG_FlgWrongIgnIn_0, 6, 1, 1, 0},
    {KWTR_SIG_FlgCntKnockCohInc_0, 7, 1, 1, 0},  {KWTR_SIG_KnockInt_1, 8, 6, 0.5, 0},
    {KWTR_SIG_FlgWrongIgnIn_1, 14, 1, 1, 0},     {KWTR_SIG_FlgCntKnockCohInc_1, 15, 1, 1, 0},
    {KWTR_SIG_KnockInt_2, 16, 6, 0.5, 0},        {KWTR_SIG_FlgWrongIgnIn_2, 22, 1, 1, 0},
    {KWTR_SIG_FlgCntKnockCohInc_2, 23, 1, 1, 0}, {KWTR_SIG_KnockInt_3, 24, 6, 0.5, 0},
    {KWTR_SIG_FlgWrongIgnIn_3, 30, 1, 1, 0},     {KWTR_SIG_FlgCntKnockCohInc_3, 31, 1, 1, 0},
    {KWTR_SIG_KnockInt_4, 32, 6, 0.5, 0},        {KWTR_SIG_FlgWrongIgnIn_4, 38, 1, 1, 0},
    {KWTR_SIG_FlgCntKnockCohInc_4, 39, 1, 1, 0}, {KWTR_SIG_KnockInt_5, 40, 6, 0.5, 0},
    {KWTR_SIG_FlgWrongIgnIn_5, 46, 1, 1, 0},     {KWTR_SIG_FlgCntKnockCohInc_5, 47, 1, 1, 0},
    {KWTR_SIG_KnockInt_6, 48, 6, 0.5, 0},        {KWTR_SIG_FlgWrongIgnIn_6, 54, 1, 1, 0},
    {KWTR_SIG_FlgCntKnockCohInc_6, 55, 1, 1, 0}, {KWTR_SIG_KnockInt_7, 56, 6, 0.5, 0},
    {KWTR_SIG_FlgWrongIgnIn_7, 62, 1, 1, 0},     {KWTR_SIG_FlgCntKnockCohInc_7, 63, 1, 1, 0},
};
// HVS_STATUS
constexpr SignalLayout kHvsStatus[] = {
    {KWTR_SIG_EmergencySwitch, 0, 1, 1, 0},
    {KWTR_SIG_HV_CIRCUIT_ALERT, 1, 1, 1, 0},
    {KWTR_SIG_HVS_STATE_MACHINE_STS, 3, 5, 1, 0},
    {KWTR_SIG_Serial_Nr, 8, 8, 1, 0},
    {KWTR_SIG_SW_Ver, 16, 8, 1, 0},
    {KWTR_SIG_HVS_CNT, 24, 4, 1, 0},
    {KWTR_SIG_INTERNAL_FAULT, 28, 4, 1, 0},
};

// std::data and std::size accept both the plain arrays and the std::array lists made by
// bankLayout. The result keeps a pointer into `layouts`, so the argument must have static storage;
// a temporary would not do.
template <class List>
constexpr MessageInfo messageInfo(const char* name, BitOrder order, const List& layouts,
                                  const char* otherName = nullptr)
{
    return {name, otherName, order, std::data(layouts), int(std::size(layouts))};
}

// A message's position is its KWTR_Message value: findMessage casts the index back, and
// buildSample indexes with the value. Each KELPOR pair shares one layout list, so a signal of
// those messages does not tell the bank; only the message does. The second spelling is used for
// finding a message and is not returned by messageToString.
constexpr MessageInfo kMessages[kMessageCount] = {
    messageInfo("NCM_DBG_MOT4_DX", BitOrder::Motorola, kMot4Dx),
    messageInfo("NCM_DBG_MOT4_SX", BitOrder::Motorola, kMot4Sx),
    messageInfo("NCM_DBG_MOT5_DX", BitOrder::Motorola, kMot5Dx),
    messageInfo("NCM_DBG_MOT5_SX", BitOrder::Motorola, kMot5Sx),
    messageInfo("NCM_DBG_MOT_TRQ", BitOrder::Motorola, kMotTrq),
    messageInfo("NCM_DBG_MOT_HYB", BitOrder::Motorola, kMotHyb),
    messageInfo("NCR_DEBUG_HI_Msg1", BitOrder::Motorola, kNcrMsg1),
    messageInfo("NCR_DEBUG_HI_Msg2", BitOrder::Motorola, kNcrMsg2),
    messageInfo("NCR_DEBUG_HI_Msg3", BitOrder::Motorola, kNcrMsg3),
    messageInfo("KELPOR_10_1_DX", BitOrder::Intel, kIgn1, "ZARDUN_10_1_DX"),
    messageInfo("KELPOR_10_1_SX", BitOrder::Intel, kIgn1, "ZARDUN_10_1_SX"),
    messageInfo("KELPOR_10_2_DX", BitOrder::Intel, kIgn2, "ZARDUN_10_2_DX"),
    messageInfo("KELPOR_10_2_SX", BitOrder::Intel, kIgn2, "ZARDUN_10_2_SX"),
    messageInfo("KELPOR_10_3_DX", BitOrder::Intel, kIgn3, "ZARDUN_10_3_DX"),
    messageInfo("KELPOR_10_3_SX", BitOrder::Intel, kIgn3, "ZARDUN_10_3_SX"),
    messageInfo("KELPOR_10_4_DX", BitOrder::Intel, kIgn4, "ZARDUN_10_4_DX"),
    messageInfo("KELPOR_10_4_SX", BitOrder::Intel, kIgn4, "ZARDUN_10_4_SX"),
    messageInfo("KELPOR_10_5_DX", BitOrder::Intel, kIgn5, "ZARDUN_10_5_DX"),
    messageInfo("KELPOR_10_5_SX", BitOrder::Intel, kIgn5, "ZARDUN_10_5_SX"),
    messageInfo("HVS_STATUS", BitOrder::Intel, kHvsStatus),
};

// Bit position of a Motorola field's least significant bit in the byte-swapped
// payload (byte 0 most significant), where the field is contiguous.
constexpr int motorolaShift(int start, int length)
{
    // The swap puts byte 0 at bits 63 to 56. Start 7 with length 4 gives 56 + 7 - 4 + 1 = 60, the
    // top four bits of byte 0. Start 3 with length 5 gives 55, so the field covers bits 59 to 55:
    // the low half of byte 0 and the top bit of byte 1. A negative result means that the field
    // runs past byte 7.
    return (7 - start / 8) * 8 + start % 8 - length + 1;
}

constexpr bool layoutsFit()
{
    for (const MessageInfo& message : kMessages) {
        for (int i = 0; i < message.count; ++i) {
            const SignalLayout& l = message.layouts[i];
            // The signal range is needed because buildLayoutIndex uses it as an array index. The
            // limit of 32 bits keeps the mask shift in buildSample defined, as shifting a 64-bit
            // value by 64 is not.
            if (l.signal < 0 || l.signal >= kSignalCount || l.length < 1 || l.length > 32 || l.start < 0 ||
                l.start > 63) {
                return false;
            }
            // Each order can leave the payload at a different end. An Intel field may end exactly
            // at the top: start 63 with length 1 sums to 64. A Motorola field may end exactly at
            // the bottom: start 63 with length 8 gives a shift of 0. Fields are checked one by
            // one, not against each other.
            if (message.order == BitOrder::Intel ? l.start + l.length > 64
                                                 : motorolaShift(l.start, l.length) < 0) {
                return false;
            }
        }
    }
    return true;
}

// buildSample shifts without any range test of its own and depends on this check.
static_assert(layoutsFit(), "a signal's bit field leaves the 64-bit payload");

// Position of each signal in each message's layout list, -1 when absent.
struct LayoutIndex {
    // A signed char is enough: fields that do not overlap number at most 64 in a 64-bit payload.
    // One signal can be in several messages, as IonAbsTdc is in KELPOR_10_2 and KELPOR_10_3, so
    // the table is kept per message.
    signed char position[kMessageCount][kSignalCount];
};

constexpr LayoutIndex buildLayoutIndex()
{
    LayoutIndex index{};
    for (int m = 0; m < kMessageCount; ++m) {
        for (int s = 0; s < kSignalCount; ++s) {
            // Zero is a valid position, the first field of a list, so absent signals must be
            // marked explicitly before the message's own fields are entered.
            index.position[m][s] = -1;
        }
        for (int i = 0; i < kMessages[m].count; ++i) {
            // If a list named a signal twice, the later entry would win.
            index.position[m][kMessages[m].layouts[i].signal] = static_cast<signed char>(i);
        }
    }
    return index;
}

// Built at compile time, so there is no start-up step and no order of initialisation to respect.
constexpr LayoutIndex kLayoutIndex = buildLayoutIndex();

// An enumeration argument can hold a value outside the tables, so a message from a caller passes
// this test before it is used as an index.
bool isMessage(KWTR_Message message)
{
    return message >= 0 && message < kMessageCount;
}

// The first message, in value order, that either spelling of its name
// satisfies `matches` for; DBG_MSG_NOT_A_MESSAGE when none does.
template <class Matches> KWTR_Message findMessage(Matches matches)
{
    for (int m = 0; m < kMessageCount; ++m) {
        const MessageInfo& info = kMessages[m];
        // Both spellings are tried before the next message, and either gives the same value. The
        // second one is tested for nullptr first because most non-KELPOR entries leave it out.
        if (matches(QLatin1String(info.name)) ||
            (info.otherName != nullptr && matches(QLatin1String(info.otherName)))) {
            return static_cast<KWTR_Message>(m);
        }
    }
    return DBG_MSG_NOT_A_MESSAGE;
}

KWTR_Message messageInPath(const QString& path)
{
    // The name may stand anywhere in the path, in exactly this case. If a path holds the names of
    // several messages, the one with the lowest value is returned, not the one that comes first in
    // the path.
    return findMessage([&path](QLatin1String name) { return path.contains(name, Qt::CaseSensitive); });
}

// The word a sample holds: truncated toward zero, low 32 bits (two's
// complement for negative values). fmod is exact, so no value is ever
// converted to an integer type outside its range.
bool sampleWord(double value, quint32* word)
{
    // NaN, infinities and the marker for a missing sample hold no word. `*word` is left untouched
    // then, so the caller must look at the result first.
    if (!std::isfinite(value) || value == NO_SAMPLE_VALUE) {
        return false;
    }
    constexpr double kTwo32 = 4294967296.0;
    // 4294967301.7 is truncated to 4294967301, and the remainder is 5.
    double low = std::fmod(std::trunc(value), kTwo32);
    // fmod keeps the sign of its first argument, so a negative value leaves a negative remainder.
    // Adding 2^32 gives the two's complement word: -1 becomes 4294967295, which is 0xFFFFFFFF.
    if (low < 0.0) {
        low += kTwo32;
    }
    *word = static_cast<quint32>(low);
    return true;
}

} // namespace

// Takes the payload as two samples, lsWord with bytes 0 to 3 and msWord with bytes 4 to 7, and
// returns the scaled value of one signal. NO_SAMPLE_VALUE stands for every case without a result.
double KWTR_MessageManager::buildSample(KWTR_Message message, KWTR_Signal signal, double lsWord,
                                        double msWord)
{
    // Must come before the table lookup below, which does no range check.
    if (!isMessage(message) || signal < 0 || signal >= kSignalCount) {
        return NO_SAMPLE_VALUE;
    }
    const int position = kLayoutIndex.position[message][signal];
    quint32 ls = 0;
    quint32 ms = 0;
    // A signal that is not part of this message ends here. Both words must be valid even when the
    // field lies entirely in one of them, so a half-missing message gives no value.
    if (position < 0 || !sampleWord(lsWord, &ls) || !sampleWord(msWord, &ms)) {
        return NO_SAMPLE_VALUE;
    }
    const MessageInfo& info = kMessages[message];
    const SignalLayout& layout = info.layouts[position];
    // The low byte of lsWord is byte 0 of the message. The widening casts come before the shift
    // because shifting a 32-bit value by 32 is undefined.
    const quint64 payload = static_cast<quint64>(ls) | (static_cast<quint64>(ms) << 32);
    // A length of 4 gives 16 - 1 = 15, the four lowest bits. The constant must be 64 bits wide for
    // the longer fields.
    const quint64 mask = (quint64(1) << layout.length) - 1;
    quint64 raw;
    if (info.order == BitOrder::Intel) {
        // For Nsample (start 13, length 8, factor 2), lsWord 24576 shifted by 13 gives raw 3 and
        // the value 6.
        raw = (payload >> layout.start) & mask;
    } else {
        // For FR_dx (start 7, length 4, factor 0.034, offset 0.75), lsWord 80 is 0x50 in byte 0.
        // The swap moves that byte to the top, the shift of 60 leaves raw 5, and the value is 0.75
        // + 0.17 = 0.92.
        raw = (qbswap(payload) >> motorolaShift(layout.start, layout.length)) & mask;
    }
    // The raw value has at most 32 bits, so its conversion to double is exact. It is not
    // sign-extended.
    const double product = layout.factor * static_cast<double>(raw);
    return layout.offset + product;
}

KWTR_Message KWTR_MessageManager::getMessageFromChannelPath(const QString& path)
{
    const KWTR_Message message = messageInPath(path);
    // Logs a path that names no message; for paths that may well belong to something else,
    // isAn_KWTR_Channel gives the same answer without the log.
    if (message == DBG_MSG_NOT_A_MESSAGE) {
        qDebug("KWTR_MessageManager::getMessageFromChannelPath - DBG_MSG_NOT_A_MESSAGE");
    }
    return message;
}

bool KWTR_MessageManager::isAn_KWTR_Channel(const QString& path)
{
    return messageInPath(path) != DBG_MSG_NOT_A_MESSAGE;
}

KWTR_Message KWTR_MessageManager::messageFromString(const QString& name)
{
    // Unlike the path search, the whole name has to match, case included. Either spelling in the
    // table is accepted.
    return findMessage([&name](QLatin1String candidate) { return name == candidate; });
}

QMap<KWTR_Signal, QString> KWTR_MessageManager::getSignalToStringMap()
{
    QMap<KWTR_Signal, QString> map;
    for (int s = 0; s < kSignalCount; ++s) {
        // QMap sorts by key, so iterating the result follows the signal values and not the
        // alphabet.
        map.insert(static_cast<KWTR_Signal>(s), QString::fromLatin1(kSignalNames[s]));
    }
    return map;
}

KWTR_Signal KWTR_MessageManager::getSignalFromString(const QString& name)
{
    // A linear search through the name table, with an exact comparison; an unknown or empty name
    // falls through to KWTR_SIG_NONE.
    for (int s = 0; s < kSignalCount; ++s) {
        if (name == QLatin1String(kSignalNames[s])) {
            return static_cast<KWTR_Signal>(s);
        }
    }
    return KWTR_SIG_NONE;
}

QStringList KWTR_MessageManager::getSignalsFromMessage(KWTR_Message message)
{
    QStringList names;
    if (!isMessage(message)) {
        // DBG_MSG_NOT_A_MESSAGE is an expected argument, the result of a failed lookup, and gives
        // an empty list quietly. Only other values outside the table are logged.
        if (message != DBG_MSG_NOT_A_MESSAGE) {
            qDebug("KWTR_MessageManager::getSignalsFromMessage - DBG_MSG_NOT_A_MESSAGE");
        }
        return names;
    }
    const MessageInfo& info = kMessages[message];
    names.reserve(info.count);
    for (int i = 0; i < info.count; ++i) {
        // The names come in the order of the message's layout list, which can differ from
        // kSignalNames: NCR_DEBUG_HI_Msg2 starts with Rod1ActPos, although Rod2ActPos stands
        // before it in that table.
        names.append(QString::fromLatin1(kSignalNames[info.layouts[i].signal]));
    }
    return names;
}

QMap<KWTR_Message, QString> KWTR_MessageManager::getMessageToStringMap()
{
    QMap<KWTR_Message, QString> map;
    for (int m = 0; m < kMessageCount; ++m) {
        // Each message appears once, under its main name. A stored second spelling is not found
        // among these values; messageFromString resolves it.
        map.insert(static_cast<KWTR_Message>(m), QString::fromLatin1(kMessages[m].name));
    }
    return map;
}

QString KWTR_MessageManager::messageToString(KWTR_Message message)
{
    // A message found by its second spelling comes back under its main name, so converting a name
    // to a message and back can change the text. Values outside the table give an empty string.
    return isMessage(message) ? QString::fromLatin1(kMessages[message].name) : QString();
}

QString KWTR_MessageManager::signalToString(KWTR_Signal signal)
{
    // The range test covers any value outside the name table, which gives an empty string instead
    // of a read past the array.
    return signal >= 0 && signal < kSignalCount ? QString::fromLatin1(kSignalNames[signal]) : QString();
}
