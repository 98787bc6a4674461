#pragma once
// The pages of the QX4 configuration sheet that the sheet makes for itself, one
// per row of the page list. The general, quick-dials, date-and-time and login
// pages are members of the sheet and are not made here.
#include "ui/config/configuration_page_rules.h"

#include <memory>

class CConfigPropertyPage;

// The page of that row; null for a row whose page the sheet holds itself.
std::unique_ptr<CConfigPropertyPage> MakeQx4ConfigPage(ConfigPageRow row);
