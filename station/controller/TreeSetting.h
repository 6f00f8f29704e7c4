#pragma once
// The controller keeps the tree mode and the dial-in delays it was last
// given, across pairs and across a restart of the station. A pair must never
// run on what the previous one left: this remembers what was sent and says
// what the next pair needs.

#include <QStringList>

class TreeSetting {
public:
    // The commands that put the controller's tree on `mode` (TREE_MODE 0 to
    // 3) with these delays in milliseconds: the mode always, a delay above 0,
    // and "0" for a lane that may still hold an earlier pair's delay. Only a
    // handicap tree (2) takes delays; any other clears them.
    QStringList commands(int mode, int dialA = 0, int dialB = 0);

    // The port was opened on a controller that may hold anything.
    void forget() { m_dial[0] = m_dial[1] = kUnknown; }

private:
    static constexpr int kUnknown = -1;
    int m_dial[2] = {kUnknown, kUnknown};
};
