#pragma once
// Unknown members: placeholders (member type 25, "QMBR_0") for bus addresses
// that the bus showed to exist but the project does not hold, so that the
// action lines a read-out finds keep a valid target.
//
// Window thread. The placeholder is written through a private data-module
// instance, so the shared cursors do not move; the shared members dataset
// sees it when it is read again.
#include <QString>

class TQMBR {
public:
    TQMBR() = delete;

    // Appends the placeholder of group UKGr and address UKAd (decimal texts)
    // with the id UKMember, named group + "." + address + ":UnKnownMember".
    // Nothing for group "0". Failures are logged.
    static void CreateQMBR(const QString &UKGr, const QString &UKAd, const QString &UKMember);
};
