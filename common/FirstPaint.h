#pragma once
// "--anuncia-janela": the program writes "janela" on its standard output when
// its first window has painted, so a benchmark outside the process can time
// what a user waits for, from the command to the picture.

class QWidget;

namespace first_paint {

inline constexpr char kOption[] = "--anuncia-janela";

// Announces the widget's first paint when the program was started with kOption.
void announceIfAsked(QWidget *window);

}  // namespace first_paint
