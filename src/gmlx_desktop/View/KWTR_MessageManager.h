// Packed debug messages of the vehicle's control units: the twenty known
// messages, the signals packed in each, and the decoding of one signal's
// physical value from a message sample.
#ifndef KWTR_MESSAGEMANAGER_H
#define KWTR_MESSAGEMANAGER_H

#include <QMap>
#include <QString>
#include <QStringList>

// A debug message. Messages 0 to 18 are stored as two 32-bit word channels
// named after the message with "_LS" and "_MS" appended; HVS_STATUS is one
// channel whose value is both words. Messages 9 to 18 also go by a second
// spelling ("ZARDUN_10_x" for "KELPOR_10_x") in stored files; both spellings
// name the same message, and the first one is the name shown and written.
enum KWTR_Message : int {
    KWTR_MSG_NCM_DBG_MOT4_DX = 0,
    KWTR_MSG_NCM_DBG_MOT4_SX = 1,
    KWTR_MSG_NCM_DBG_MOT5_DX = 2,
    KWTR_MSG_NCM_DBG_MOT5_SX = 3,
    KWTR_MSG_NCM_DBG_MOT_TRQ = 4,
    KWTR_MSG_NCM_DBG_MOT_HYB = 5,
    KWTR_MSG_NCR_DEBUG_HI_Msg1 = 6,
    KWTR_MSG_NCR_DEBUG_HI_Msg2 = 7,
    KWTR_MSG_NCR_DEBUG_HI_Msg3 = 8,
    KWTR_MSG_KELPOR_10_1_DX = 9,
    KWTR_MSG_KELPOR_10_1_SX = 10,
    KWTR_MSG_KELPOR_10_2_DX = 11,
    KWTR_MSG_KELPOR_10_2_SX = 12,
    KWTR_MSG_KELPOR_10_3_DX = 13,
    KWTR_MSG_KELPOR_10_3_SX = 14,
    KWTR_MSG_KELPOR_10_4_DX = 15,
    KWTR_MSG_KELPOR_10_4_SX = 16,
    KWTR_MSG_KELPOR_10_5_DX = 17,
    KWTR_MSG_KELPOR_10_5_SX = 18,
    KWTR_MSG_HVS_STATUS = 19,
    DBG_MSG_NOT_A_MESSAGE = 20
};

// A signal of a debug message. A signal value alone does not tell its message
// (paired messages share their signals), so holders keep the message beside it.
enum KWTR_Signal : int {
    KWTR_SIG_FR_dx = 0,
    KWTR_SIG_LAMSONI_dx = 1,
    KWTR_SIG_RL_dx = 2,
    KWTR_SIG_wnwa_dx = 3,
    KWTR_SIG_wnwe_dx = 4,
    KWTR_SIG_ZWOUT_dx = 5,
    KWTR_SIG_zwbas_dx = 6,
    KWTR_SIG_rlsol_w_dx = 7,
    KWTR_SIG_zwspae_dx = 8,
    KWTR_SIG_B_hfm_dx = 9,
    KWTR_SIG_zwgru_dx = 10,
    KWTR_SIG_wdkba_dx = 11,
    KWTR_SIG_FR_sx = 12,
    KWTR_SIG_LAMSONI_sx = 13,
    KWTR_SIG_RL_sx = 14,
    KWTR_SIG_wnwa_sx = 15,
    KWTR_SIG_wnwe_sx = 16,
    KWTR_SIG_ZWOUT_sx = 17,
    KWTR_SIG_zwbas_sx = 18,
    KWTR_SIG_rlsol_w_sx = 19,
    KWTR_SIG_zwspae_sx = 20,
    KWTR_SIG_B_hfm_sx = 21,
    KWTR_SIG_zwgru_sx = 22,
    KWTR_SIG_wdkba_sx = 23,
    KWTR_SIG_B_dluerk_dx = 24,
    KWTR_SIG_B_hks_dx = 25,
    KWTR_SIG_B_luaerk_dx = 26,
    KWTR_SIG_B_luerk_dx = 27,
    KWTR_SIG_B_phada_dx = 28,
    KWTR_SIG_B_phade_dx = 29,
    KWTR_SIG_ChrCtl_flgMnfldActr_dx = 30,
    KWTR_SIG_redist_dx = 31,
    KWTR_SIG_mshfm_dx = 32,
    KWTR_SIG_ChrCtl_ratMnfldActrPosnAct_dx = 33,
    KWTR_SIG_wbhxxs1_dx = 34,
    KWTR_SIG_prsoll_w_dx = 35,
    KWTR_SIG_PRIST_DX = 36,
    KWTR_SIG_milsol_w_dx = 37,
    KWTR_SIG_T_Air = 38,
    KWTR_SIG_DCLV_Actualmode = 39,
    KWTR_SIG_DCLV_curLV = 40,
    KWTR_SIG_B_dluerk_sx = 41,
    KWTR_SIG_B_hks_sx = 42,
    KWTR_SIG_B_luaerk_sx = 43,
    KWTR_SIG_B_luerk_sx = 44,
    KWTR_SIG_B_phada_sx = 45,
    KWTR_SIG_B_phade_sx = 46,
    KWTR_SIG_ChrCtl_flgMnfldActr_sx = 47,
    KWTR_SIG_redist_sx = 48,
    KWTR_SIG_mshfm_sx = 49,
    KWTR_SIG_ChrCtl_ratMnfldActrPosnAct_sx = 50,
    KWTR_SIG_wbhxxs1_sx = 51,
    KWTR_SIG_prsoll_w_sx = 52,
    KWTR_SIG_PRIST_sx = 53,
    KWTR_SIG_milsol_w_sx = 54,
    KWTR_SIG_DCHV_Actualmode = 55,
    KWTR_SIG_DCHV_curHV = 56,
    KWTR_SIG_DrvPrgSwt_flgFrzHybManVal = 57,
    KWTR_SIG_DrvPrgSwt_flgBoostBtn = 58,
    KWTR_SIG_CoVeh_trqRefICE = 59,
    KWTR_SIG_CoVeh_trqEAD = 60,
    KWTR_SIG_CoVeh_trqDes = 61,
    KWTR_SIG_CoVeh_trqLead = 62,
    KWTR_SIG_VehMot_trqWOIntv = 63,
    KWTR_SIG_ActMod_trqInr = 64,
    KWTR_SIG_EM1_strt = 65,
    KWTR_SIG_EM1_stbt = 66,
    KWTR_SIG_EM1_mxrt = 67,
    KWTR_SIG_EM1_temp = 68,
    KWTR_SIG_EM1_actmode = 69,
    KWTR_SIG_EM1_torque = 70,
    KWTR_SIG_MaximumCellsTemperature = 71,
    KWTR_SIG_EM1_mxbt = 72,
    KWTR_SIG_DrvPrgSwt_stHybManSwt = 73,
    KWTR_SIG_DrvPrgSwt_flgPlslSwt = 74,
    KWTR_SIG_DrvPrgSwt_flgPlsl = 75,
    KWTR_SIG_Clutch1Speed = 76,
    KWTR_SIG_NCRTgtGearOdd = 77,
    KWTR_SIG_NCRTgtClutch = 78,
    KWTR_SIG_Clutch2Speed = 79,
    KWTR_SIG_NCRTipMinus = 80,
    KWTR_SIG_NCRTipPlus = 81,
    KWTR_SIG_NCRTgtGearEven = 82,
    KWTR_SIG_NCRCoolerOutTemp = 83,
    KWTR_SIG_NCRHyReqTorque = 84,
    KWTR_SIG_NCROutputSpeed = 85,
    KWTR_SIG_Rod2ActPos = 86,
    KWTR_SIG_Rod1ActPos = 87,
    KWTR_SIG_Rod4ActPos = 88,
    KWTR_SIG_Rod3ActPos = 89,
    KWTR_SIG_NCRSystemPress = 90,
    KWTR_SIG_NCRSystemPressTgt = 91,
    KWTR_SIG_Clutch2Temp = 92,
    KWTR_SIG_Clutch1Temp = 93,
    KWTR_SIG_Clutch2PressurePID = 94,
    KWTR_SIG_Clutch1PressurePID = 95,
    KWTR_SIG_Clutch1ActTorque = 96,
    KWTR_SIG_Clutch2ActTorque = 97,
    KWTR_SIG_Clutch1ActPressure = 98,
    KWTR_SIG_CLutch2ActPressure = 99,
    KWTR_SIG_Clutch1TgtPressure = 100,
    KWTR_SIG_Clutch2TgtPressure = 101,
    KWTR_SIG_Clutch2RealLube = 102,
    KWTR_SIG_CLutch1RealLube = 103,
    KWTR_SIG_NCRsysPressurePID = 104,
    KWTR_SIG_Ionsignal = 105,
    KWTR_SIG_Nsample = 106,
    KWTR_SIG_ShownAbsTdc = 107,
    KWTR_SIG_SAKnock_0 = 108,
    KWTR_SIG_SAKnock_1 = 109,
    KWTR_SIG_SAKnock_2 = 110,
    KWTR_SIG_SAKnock_3 = 111,
    KWTR_SIG_SAKnock_4 = 112,
    KWTR_SIG_SAKnock_5 = 113,
    KWTR_SIG_SAKnock_6 = 114,
    KWTR_SIG_SAKnock_7 = 115,
    KWTR_SIG_ThPeakId = 116,
    KWTR_SIG_CntTaskNoSync = 117,
    KWTR_SIG_IonAbsTdc = 118,
    KWTR_SIG_EffDwellTime = 119,
    KWTR_SIG_IonSelectCyl = 120,
    KWTR_SIG_StPhaseCyl = 121,
    KWTR_SIG_SAout = 122,
    KWTR_SIG_StDiag_03 = 123,
    KWTR_SIG_StDiag_04 = 124,
    KWTR_SIG_StDiag_05 = 125,
    KWTR_SIG_StDiag_09 = 126,
    KWTR_SIG_StDiag_10 = 127,
    KWTR_SIG_StDiag_11 = 128,
    KWTR_SIG_StDiag_12 = 129,
    KWTR_SIG_StDiag_13 = 130,
    KWTR_SIG_StDiag_14 = 131,
    KWTR_SIG_StDiag_15 = 132,
    KWTR_SIG_StDiag_16 = 133,
    KWTR_SIG_StDiag_17 = 134,
    KWTR_SIG_StDiag_18 = 135,
    KWTR_SIG_StDiag_20 = 136,
    KWTR_SIG_StDiag_21 = 137,
    KWTR_SIG_StDiag_22 = 138,
    KWTR_SIG_StDiag_23 = 139,
    KWTR_SIG_StDiag_24 = 140,
    KWTR_SIG_StDiag_25 = 141,
    KWTR_SIG_StDiag_26 = 142,
    KWTR_SIG_StDiag_27 = 143,
    KWTR_SIG_StDiag_29 = 144,
    KWTR_SIG_StDiag_31 = 145,
    KWTR_SIG_StDiag_32 = 146,
    KWTR_SIG_StDiag_36 = 147,
    KWTR_SIG_StDiag_37 = 148,
    KWTR_SIG_StDiag_48 = 149,
    KWTR_SIG_Start_Th = 150,
    KWTR_SIG_Start_Ch = 151,
    KWTR_SIG_VBattery = 152,
    KWTR_SIG_Rpm = 153,
    KWTR_SIG_Start_ion = 154,
    KWTR_SIG_StartFftKnockId = 155,
    KWTR_SIG_FlgSyncPhased = 156,
    KWTR_SIG_EnMSpark = 157,
    KWTR_SIG_IntIon_0 = 158,
    KWTR_SIG_StMisf_0 = 159,
    KWTR_SIG_IntIon_1 = 160,
    KWTR_SIG_StMisf_1 = 161,
    KWTR_SIG_IntIon_2 = 162,
    KWTR_SIG_StMisf_2 = 163,
    KWTR_SIG_IntIon_3 = 164,
    KWTR_SIG_StMisf_3 = 165,
    KWTR_SIG_IntIon_4 = 166,
    KWTR_SIG_StMisf_4 = 167,
    KWTR_SIG_IntIon_5 = 168,
    KWTR_SIG_StMisf_5 = 169,
    KWTR_SIG_IntIon_6 = 170,
    KWTR_SIG_StMisf_6 = 171,
    KWTR_SIG_IntIon_7 = 172,
    KWTR_SIG_StMisf_7 = 173,
    KWTR_SIG_KnockInt_0 = 174,
    KWTR_SIG_FlgWrongIgnIn_0 = 175,
    KWTR_SIG_FlgCntKnockCohInc_0 = 176,
    KWTR_SIG_KnockInt_1 = 177,
    KWTR_SIG_FlgWrongIgnIn_1 = 178,
    KWTR_SIG_FlgCntKnockCohInc_1 = 179,
    KWTR_SIG_KnockInt_2 = 180,
    KWTR_SIG_FlgWrongIgnIn_2 = 181,
    KWTR_SIG_FlgCntKnockCohInc_2 = 182,
    KWTR_SIG_KnockInt_3 = 183,
    KWTR_SIG_FlgWrongIgnIn_3 = 184,
    KWTR_SIG_FlgCntKnockCohInc_3 = 185,
    KWTR_SIG_KnockInt_4 = 186,
    KWTR_SIG_FlgWrongIgnIn_4 = 187,
    KWTR_SIG_FlgCntKnockCohInc_4 = 188,
    KWTR_SIG_KnockInt_5 = 189,
    KWTR_SIG_FlgWrongIgnIn_5 = 190,
    KWTR_SIG_FlgCntKnockCohInc_5 = 191,
    KWTR_SIG_KnockInt_6 = 192,
    KWTR_SIG_FlgWrongIgnIn_6 = 193,
    KWTR_SIG_FlgCntKnockCohInc_6 = 194,
    KWTR_SIG_KnockInt_7 = 195,
    KWTR_SIG_FlgWrongIgnIn_7 = 196,
    KWTR_SIG_FlgCntKnockCohInc_7 = 197,
    KWTR_SIG_EmergencySwitch = 198,
    KWTR_SIG_HV_CIRCUIT_ALERT = 199,
    KWTR_SIG_HVS_STATE_MACHINE_STS = 200,
    KWTR_SIG_Serial_Nr = 201,
    KWTR_SIG_SW_Ver = 202,
    KWTR_SIG_HVS_CNT = 203,
    KWTR_SIG_INTERNAL_FAULT = 204,
    KWTR_SIG_NONE = 205
};

// The catalogue of debug messages and their signals; stateless, all static.
class KWTR_MessageManager {
public:
    KWTR_MessageManager() {}

    // Physical value (offset + factor * raw) of `signal` in `message`, the raw
    // bit field taken from the payload LS + MS * 2^32, where each word is its
    // double truncated toward zero, low 32 bits. NO_SAMPLE_VALUE when either
    // word is no sample (not finite, or NO_SAMPLE_VALUE itself) or when the
    // signal is not one of the message's.
    static double buildSample(KWTR_Message message, KWTR_Signal signal, double lsWord, double msWord);

    // The first message (0 to 19) whose name, in either spelling, the path
    // contains (case-sensitive); DBG_MSG_NOT_A_MESSAGE, with a debug line,
    // when none.
    static KWTR_Message getMessageFromChannelPath(const QString& path);
    // True when the path contains the name of any of the twenty messages.
    static bool isAn_KWTR_Channel(const QString& path);
    // The message whose name, in either spelling, is exactly `name`;
    // DBG_MSG_NOT_A_MESSAGE when none.
    static KWTR_Message messageFromString(const QString& name);

    // Every signal 0 to 204 with its name (a new map on each call).
    static QMap<KWTR_Signal, QString> getSignalToStringMap();
    // The signal with exactly that name; KWTR_SIG_NONE when no signal has it.
    static KWTR_Signal getSignalFromString(const QString& name);
    // The names of the message's signals in catalogue order; empty for
    // DBG_MSG_NOT_A_MESSAGE, and with a debug line for any other non-message.
    static QStringList getSignalsFromMessage(KWTR_Message message);

    // The twenty messages 0 to 19 with their names.
    static QMap<KWTR_Message, QString> getMessageToStringMap();
    // Name of a message or signal; empty for a value that has none.
    static QString messageToString(KWTR_Message message);
    static QString signalToString(KWTR_Signal signal);
};

#endif
