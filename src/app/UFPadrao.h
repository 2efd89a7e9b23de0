#pragma once

#include <QString>

// The state a new client, a fuel's consumption or the like starts with: the
// company's (Config->UFEmissor()), or `semEmpresa` while the company has none.
QString UFPadrao(const QString &semEmpresa = QStringLiteral("PR"));
