/*
 * Turns a tree mode and two lane delays into controller commands, and sends a delay only where it
 * changes what the controller may hold.
 */
#include "TreeSetting.h"

#include "ControllerCommands.h"

QStringList TreeSetting::commands(int mode, int dialA, int dialB)
{
    QStringList out;
    const QString tree = cmd::treeMode(mode);
    if (tree.isEmpty())
        return out;
    out << tree;
    const int wanted[2] = {mode == 2 ? dialA : 0, mode == 2 ? dialB : 0};
    for (int i = 0; i < 2; ++i) {
        const QChar lane = i == 0 ? QLatin1Char('A') : QLatin1Char('B');
        // A held delay, or an unknown one (-1), forces a "0": after A was set to 150, a mode 1
        // pair sends "0" for A and nothing for B.
        if (wanted[i] > 0 || m_dial[i] != 0)
            out << cmd::tmpDial(lane, wanted[i] > 0 ? wanted[i] : 0);
        m_dial[i] = wanted[i] > 0 ? wanted[i] : 0;
    }
    return out;
}
