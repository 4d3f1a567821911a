#pragma once

#include <string>

#include "balance_report.h"

namespace carlot::sim {

/* The balance report as one self-contained page: HTML with inline SVG charts and its own
   style sheet, no scripts and nothing loaded from elsewhere. Well-formed as XML, so any XML
   reader can check it. */
std::string BalanceReportPage(const BalanceFigures& figures);

}  // namespace carlot::sim
