#pragma once
// An icon made when it is first drawn or measured, not when it is set: the
// style's standard pictures are read and decoded in every size they come in
// as soon as they are asked for (three PNG files for a folder), which a
// window that is being built need not wait for. Until it is made it counts
// as not null, and a button or a list lays it out at its icon size.
//
//   item->setIcon(trv::ui::deferredIcon([] { return qApp->style()->standardIcon(QStyle::SP_DirIcon); }));
#include <QIcon>
#include <functional>

namespace trv::ui {

// `make` runs once, on the window thread, at the first drawing or size
// question of the icon or of a copy of it.
QIcon deferredIcon(std::function<QIcon()> make);

} // namespace trv::ui
