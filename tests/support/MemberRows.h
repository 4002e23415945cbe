#pragma once
// Member rows appended to a members dataset, for tests that need a few
// members in the project. Declared apart from the dataset so that fixtures
// which only pass a dataset on do not pull its whole interface in.
#include <QString>

namespace trv {
class DataSet;
}

namespace trv::test {

// Appends a member to a members dataset (opened first; written through).
void appendMember(trv::DataSet &m, const QString &id, int group, int address, const QString &name,
                  const QString &version = QStringLiteral("SWC_4"), int memberType = 1);

} // namespace trv::test
