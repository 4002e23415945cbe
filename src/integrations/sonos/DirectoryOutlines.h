#pragma once
// Reading one level of the internet-radio directory: an OPML document whose
// <head> carries <status>200</status> when the level was found, and whose
// <body> holds <outline> elements at any depth. An outline of type "audio"
// is a station or programme, one of type "link" a further level; other
// outlines (headers, texts) only group them.
//
//   <opml version="1"><head><status>200</status></head><body>
//     <outline type="link" text="Muziek" URL="http://.../Browse.ashx?c=music" guide_id="c57943"/>
//     <outline text="Lokaal"><outline type="audio" text="Radio X" guide_id="s24939" .../></outline>
//   </body></opml>
//
// Attributes are read by name, in any order, entities decoded. The level
// lists the audio entries first and then the link entries, each in the
// order of the document. A document that breaks off or is no XML keeps the
// entries read before the fault and says where it broke. Pure functions, no
// thread of their own.
#include <QList>
#include <QPair>
#include <QString>

namespace radio {

struct TOutline {
    bool audio = false;   // else a link
    QString text;         // the item's title
    QString subtext;      // the detail line (stations)
    // The named values the item keeps ("type" first), only those present.
    QList<QPair<QString, QString>> values;
    // The element's attributes as written, for the log.
    QString attributeText;

    QString value(const QString &name) const;
};

struct TLevel {
    bool statusOk = false; // <status>200</status> was read
    QList<TOutline> entries;
    QString error;         // the reader's complaint, empty when none
};

// The names an audio entry keeps, in this order; a link keeps URL and
// guide_id.
const QList<QString> &AudioValueNames();
const QList<QString> &LinkValueNames();

TLevel ReadLevel(const QString &document);

} // namespace radio
