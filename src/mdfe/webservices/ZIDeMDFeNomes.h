#pragma once

// File names that come from an authority's answer. Only a whole access key (44
// characters in the layout of a key, the letters of an alphanumeric CNPJ
// included) or a whole event Id ("ID", event code, key and sequence) names a
// file: nothing else, so no separator and no ".." ever reaches a path. A refused
// name is logged.

#include "dfe/ZIDeDFe.h"
#include "dfe/codes/ZIDeChaveAcesso.h"

#include <QString>

namespace mdfe::NomesMDFe {

// The key followed by `sufixo`; empty unless the text is exactly a key.
inline QString NomeDeChave(const QString &chave, const QString &sufixo)
{
    const QString nome = ZIDeDFeUtil::NomeArquivoDeChave(chave);
    return nome.isEmpty() ? QString() : nome + sufixo;
}

// The Id without "ID" followed by `sufixo`; empty unless the Id is "ID" and then
// exactly an event code, a key and a sequence.
inline QString NomeDeIdEvento(const QString &id, const QString &sufixo)
{
    if (!id.startsWith(QLatin1String("ID")))
        return {};
    const QString nome = ZIDeDFeUtil::NomeArquivoDeIdEvento(id);
    return nome.isEmpty() ? QString() : nome + sufixo;
}

inline void Recusado(TZIDeDFe &componente, const QString &motivo)
{
    bool tratado = false;
    componente.RegistrarLog(QStringLiteral("Nome de arquivo inválido na resposta da SEFAZ: ") + motivo, tratado);
}

} // namespace mdfe::NomesMDFe
