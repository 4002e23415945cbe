/*
 * Flattens an OPML document into one TLevel in a single forward pass. ReadLevel looks at start
 * elements only and hands each audio or link outline to outlineOf, which copies the attributes
 * listed by AudioValueNames or LinkValueNames into an entry. Nesting is not tracked: a grouping
 * outline is passed over and the reader then meets its children like any other element.
 */
#include "integrations/sonos/DirectoryOutlines.h"

#include <QXmlStreamReader>

namespace radio {

QString TOutline::value(const QString &name) const
{
    // An absent name gives a null string. isEmpty() is also true for an attribute that was present
    // but empty.
    for (const auto &v : values)
        if (v.first == name)
            return v.second;
    return {};
}

const QList<QString> &AudioValueNames()
{
    static const QList<QString> names{
        QStringLiteral("URL"),           QStringLiteral("bitrate"),        QStringLiteral("reliability"),
        QStringLiteral("guide_id"),      QStringLiteral("genre_id"),       QStringLiteral("formats"),
        QStringLiteral("playing"),       QStringLiteral("playing_image"),  QStringLiteral("show_id"),
        QStringLiteral("item"),          QStringLiteral("image"),          QStringLiteral("current_track"),
        QStringLiteral("now_playing_id"), QStringLiteral("preset_id")};
    return names;
}

const QList<QString> &LinkValueNames()
{
    static const QList<QString> names{QStringLiteral("URL"), QStringLiteral("guide_id")};
    return names;
}

namespace {

TOutline outlineOf(const QXmlStreamAttributes &attributes, bool audio)
{
    TOutline o;
    o.audio = audio;
    QStringList written;
    for (const QXmlStreamAttribute &a : attributes)
        written << a.name().toString() + QStringLiteral("=\"") + a.value().toString() + QLatin1Char('"');
    o.attributeText = written.join(QLatin1Char(' '));
    o.text = attributes.value(QLatin1String("text")).toString();
    o.values.append({QStringLiteral("type"), audio ? QStringLiteral("audio") : QStringLiteral("link")});
    // Tests presence, not content, so genre_id="" is kept with an empty value while a missing
    // genre_id leaves no pair.
    for (const QString &name : audio ? AudioValueNames() : LinkValueNames())
        if (attributes.hasAttribute(name))
            o.values.append({name, attributes.value(name).toString()});
    if (audio)
        o.subtext = attributes.value(QLatin1String("subtext")).toString();
    return o;
}

} // namespace

TLevel ReadLevel(const QString &document)
{
    TLevel level;
    // Links wait here until the loop ends, which puts them behind the audio entries; the append
    // comes after the error test, so links read before a fault are kept too.
    QList<TOutline> links;
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // One status of 200 is enough: nothing sets statusOk back to false.
        if (xml.name() == QLatin1String("status")) {
            // readElementText leaves the reader on the end tag.
            if (xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed() == QLatin1String("200"))
                level.statusOk = true;
            continue;
        }
        if (xml.name() != QLatin1String("outline"))
            continue;
        const QString type = xml.attributes().value(QLatin1String("type")).toString();
        if (type == QLatin1String("audio"))
            level.entries.append(outlineOf(xml.attributes(), true));
        else if (type == QLatin1String("link"))
            links.append(outlineOf(xml.attributes(), false));
    }
    // atEnd() is also true after a parse error, so a malformed document ends the loop and is
    // reported here.
    if (xml.hasError())
        level.error = QStringLiteral("line %1, column %2: %3")
                          .arg(xml.lineNumber())
                          .arg(xml.columnNumber())
                          .arg(xml.errorString());
    level.entries.append(links);
    return level;
}

} // namespace radio
