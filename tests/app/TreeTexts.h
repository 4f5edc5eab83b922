// A tree widget row and its rows below as one line of text: "name[child,child[...]]".
#pragma once

#include <QTreeWidgetItem>

#include <string>

namespace zar::apptest {

inline std::string texts(QTreeWidgetItem* item)
{
    std::string s = item->text(0).toStdString();
    if (item->childCount() == 0)
        return s;
    s += "[";
    for (int i = 0; i < item->childCount(); ++i)
        s += (i ? "," : "") + texts(item->child(i));
    return s + "]";
}

}  // namespace zar::apptest
