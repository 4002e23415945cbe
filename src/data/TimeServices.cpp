/*
 * Keeps one shared set of time-service settings behind a mutex; get returns a copy, so later set
 * calls do not change it.
 */
#include "data/TimeServices.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex &servicesMutex()
{
    static QMutex m;
    return m;
}

TTimeServices &servicesStore()
{
    static TTimeServices e;
    return e;
}

} // namespace

TTimeServices TTimeServices::get()
{
    QMutexLocker lock(&servicesMutex());
    return servicesStore();
}

void TTimeServices::set(const TTimeServices &e)
{
    QMutexLocker lock(&servicesMutex());
    servicesStore() = e;
}
