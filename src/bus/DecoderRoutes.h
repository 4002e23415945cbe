#pragma once
// The processing methods of editors and dialogs that the receive decoder
// calls by name (TRoute), for the screens whose answers still stand in the
// decoder: the screen registers its handler (TBusDecoder::Register, or
// TEditorPage::Handle) and the decoder calls it with TRouteArgs
// (bus/AnswerRoute.h); the arguments a route takes, if any, are given per
// route below.
#define TRV_BUS_ROUTES(X)                                                                                  \
    /* Value words */                                                                                      \
    /* Readout words */                                                                                    \
    X(ModToSoft_Progress)          /* read-out dialog open: pbBusy + 1                                  */ \
    X(ModToSoft_ProcessReadout)                                                                            \
    X(ModToSoft_StartDownload)     /* also sets lblAnswerMember "Download gestart"                      */ \
    X(ModToSoft_CalculateResults)  /* the dialog acts only while its read-out runs                      */ \
    X(ModToSoft_AnswerText)        /* text: lblAnswerMember                                             */ \
    X(SoftToMod_UploadModule)                                                                              \
    X(SoftToMod_AnswerText)        /* text: lblAnswerMember                                             */ \
    X(AQP_ProcessQuery)            /* TAQPCQueryCmds.ProcessQuery(lsb = AQPValLSB, value2 = AQPValMsb)  */ \
    /* System words */                                                                                     \
    X(FindModules_AddAddress)      /* text: the address to add to AddressList                           */ \
    X(NewFloating_GotTrialVersion) /* the frame stops its tiTrialVersion first                          */ \
    X(NewFloating_GotNewFoundVersion)                                                                      \
    X(NewFloating_GotNewFoundVersionPins)                                                                  \
    X(QMBR_FindType)               /* lsb, group                                                        */ \
    X(QMBR_NoResponse)                                                                                     \
    X(ChangeMember_IsBusy)                                                                                 \
    X(ChangeMember_StartChange)                                                                            \
    X(AddMember_Open)              /* the add-member dialog is open (never called)                      */ \
    /* Member list and member services */                                                                  \
    X(MemberList_FillMembersGrid)  /* also: the member list exists                                     */ \
    X(MemberList_ShowVersionOn)    /* text: MemberID whose items show "TheVersion" = imgVersionOn       */ \
    X(MemberList_ParamsDone)       /* ResetParams when tiParams is active; ManParams cleared            */ \
    X(MemberList_UpdateControls)   /* text: sender's MemberID, lsb: fct                                 */ \
    X(MemberList_StartUpdateStateTimer)                                                                    \
    X(UpdateControlsSelection)     /* text: sender's MemberID, lsb: fct                                 */ \
    X(CalculateParameters)         /* lsb: ParamLn1, value2: ParamLn2                                   */

enum class TRoute {
#define TRV_ROUTE_ENUM(n) n,
    TRV_BUS_ROUTES(TRV_ROUTE_ENUM)
#undef TRV_ROUTE_ENUM
        Count
};
