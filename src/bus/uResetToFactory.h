#pragma once
// Returns a member's module to its factory state, in two calls the member
// list makes with a pause between them (the module needs it to take its
// new address):
//   ResetToFactoryAddress: the parameters, the type's factory settings in
//     its first lines at the member's present group and address, then the
//     move to group 0 and the type's factory address;
//   ResetToFactoryBody: the clearing of the type's action lines at that
//     factory address.
// Every word goes through the bus link's send primitive at once; the link
// keeps them in order. Nothing is kept between the calls; the project's
// database is not touched. MemberID names the member reset: while the
// network link is down it is put on the to-synchronise list (without it,
// the member that a word's group and address name, as for any word).
// Window thread only.
#include <QString>
#include <utility>
#include <vector>

class TResetToFactory {
public:
    TResetToFactory() = delete;

    // True for the member types it knows, when the words went out. A
    // FactoryAd of 0 or less (a type that has no factory address) sends
    // the parameter words only: moving the module there would put it at
    // group 0 address 0, out of every member's reach; the result is then
    // false.
    static bool ResetToFactoryAddress(const QString &MemberVersion, int MemberType, int MemberGr, int MemberAd,
                                      int FactoryAd, const QString &MemberID = QString());
    // True for the member types it knows, when the words went out.
    static bool ResetToFactoryBody(int MemberType, const QString &MemberID = QString());

    // --- the tables behind them, for callers and tests ---
    // One factory-settings step: (LSB, MSB) written at line.
    struct TStep {
        int Lsb;
        int Msb;
        int Line;
    };
    // The factory-settings steps of a type (without the keypad's bank
    // clearing); *known false for a type the reset does not know.
    static std::vector<TStep> FactorySteps(int MemberType, bool *known = nullptr);
    // The factory address and the first and last line that the body clears;
    // false for a type the reset does not know.
    static bool BodyRange(int MemberType, int *factoryAddress, int *firstLine, int *lastLine);
};
