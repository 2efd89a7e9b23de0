#pragma once

// File names that come from an authority's answer. Only a whole access key (44
// digits) or a whole event Id ("ID" followed by 52 digits: event code, key and
// sequence) names a file: nothing else, so no separator and no ".." ever reaches a
// path. A refused name is logged.

#include "dfe/ZIDeDFe.h"

#include <QString>

namespace mdfe::NomesMDFe {

// The key followed by `sufixo`; empty unless the text is exactly 44 digits.
inline QString NomeDeChave(const QString &chave, const QString &sufixo)
{
    return !chave.isEmpty() && NomeArquivoDeDigitos(chave, 44) == chave ? chave + sufixo : QString();
}

// The 52 digits of the Id followed by `sufixo`; empty unless the Id is "ID" and
// exactly 52 digits.
inline QString NomeDeIdEvento(const QString &id, const QString &sufixo)
{
    if (!id.startsWith(QLatin1String("ID")))
        return {};
    const QString digitos = id.mid(2);
    return NomeArquivoDeDigitos(digitos, 52) == digitos ? digitos + sufixo : QString();
}

inline void Recusado(TZIDeDFe &componente, const QString &motivo)
{
    bool tratado = false;
    componente.RegistrarLog(QStringLiteral("Nome de arquivo inválido na resposta da SEFAZ: ") + motivo, tratado);
}

} // namespace mdfe::NomesMDFe
