#pragma once
// A file-type list as the unit's windows write it, "Text Files (*.txt)|*.txt|
// All Files (*.*)|*.*||", as the file dialog's filter list
// ("Text Files (*.txt);;All Files (*.*)").
#include <QString>

#include <string>

QString DialogFilter(const std::string& filter);
