#pragma once
// The text of a moment in one fixed format, formatted again only when the
// part of the moment that the format shows changes. The bus monitor writes
// a time and a date for every word (240 a second on a busy bus) that change
// once a second and once a day; formatting a QDateTime each time costs more
// than the rest of the word's handling.
//
// The key is the local calendar day, and for `Resolution::Second` also the
// second of that day, so the text is the one QDateTime::toString gives for
// the same moment. A format must show nothing finer than its resolution
// ("hh:mm:ss" with Second, "yyyy/MM/dd" with Day). Not thread-safe: one per
// thread that formats.
#include <QDateTime>
#include <QString>

namespace trv {

class DateText {
public:
    enum class Resolution { Second, Day };
    DateText(QString format, Resolution resolution) : m_format(std::move(format)), m_resolution(resolution) {}

    const QString &of(const QDateTime &t)
    {
        const qint64 day = t.date().toJulianDay();
        const int second = m_resolution == Resolution::Second ? t.time().msecsSinceStartOfDay() / 1000 : 0;
        if (!m_valid || day != m_day || second != m_second) {
            m_text = t.toString(m_format);
            m_day = day;
            m_second = second;
            m_valid = t.isValid();
        }
        return m_text;
    }

private:
    QString m_format;
    Resolution m_resolution;
    QString m_text;
    qint64 m_day = 0;
    int m_second = 0;
    bool m_valid = false;
};

} // namespace trv
