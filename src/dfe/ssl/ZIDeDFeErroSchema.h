#pragma once

#include <QString>

// The schema validator's messages (English, with namespaces and its own error
// codes, as libxml2 writes them, e.g. " --> 1839 - Element '{...}CFOP': [facet
// 'pattern'] The value '' is not accepted by the pattern '...'.") turned into a
// Portuguese line naming the field, for the operator. Text that is not such a
// message comes back unchanged; the original belongs in the log.
QString TraduzirErroSchema(const QString &mensagem);
