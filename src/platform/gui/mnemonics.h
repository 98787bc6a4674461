#pragma once
// Mnemonic marks in control and caption texts: "&Name" shows as "Name" (the
// letter after the mark is the mnemonic), "&&" as one "&", and a mark with
// nothing behind it shows nothing.
#include <QString>

QString WithoutMnemonics(const QString& text);
