/*
 * Turns an event type into its description or its code for the event families. Descriptions come
 * from a search through two tables, the caller's and then a shared one, while codes come from
 * TpEventoParaStr with its exceptions absorbed. Both functions report an unknown type as an empty
 * string instead of raising.
 */
#include "dfe/messages/ZIDeEventoTransporte.h"

#include "dfe/codes/ZIDeConversao.h"

QString DescricaoEventoComum(const TDescricoesEvento &proprias, TZIDeTipoEvento tipo)
{
    using E = TZIDeTipoEvento;
    // A change to a text here reaches every family that has no entry of its own for that type.
    static const TDescricoesEvento comuns{
        {E::teCCe, QStringLiteral("Carta de Correcao")},
        {E::teCancelamento, QStringLiteral("Cancelamento")},
        {E::teManifDestConfirmacao, QStringLiteral("Confirmacao da Operacao")},
        {E::teManifDestCiencia, QStringLiteral("Ciencia da Operacao")},
        {E::teManifDestOperNaoRealizada, QStringLiteral("Operacao nao Realizada")},
        {E::teEncerramento, QStringLiteral("Encerramento")},
        {E::teEPEC, QStringLiteral("EPEC")},
        {E::teEPECNFe, QStringLiteral("EPEC")},
        {E::teInclusaoCondutor, QStringLiteral("Inclusao Condutor")},
        {E::teMultiModal, QStringLiteral("Registro Multimodal")},
        {E::teRegistroPassagem, QStringLiteral("Registro de Passagem")},
        {E::teRegistroPassagemBRId, QStringLiteral("Registro de Passagem BRId")},
        {E::teRegistroCTe, QStringLiteral("CT-e Autorizado para NF-e")},
        {E::teRegistroPassagemNFeCancelado, QStringLiteral("Registro de Passagem para NF-e Cancelado")},
        {E::teRegistroPassagemNFeRFID, QStringLiteral("Registro de Passagem para NF-e RFID")},
        {E::teCTeCancelado, QStringLiteral("CT-e Cancelado")},
        {E::teMDFeCancelado, QStringLiteral("MDF-e Cancelado")},
        {E::teMDFeCancelado2, QStringLiteral("MDF-e Cancelado")},
        {E::teVistoriaSuframa, QStringLiteral("Vistoria SUFRAMA")},
        {E::teConfInternalizacao, QStringLiteral("Confirmacao de Internalizacao da Mercadoria na SUFRAMA")},
        {E::teCTeAutorizado, QStringLiteral("CT-e Autorizado")},
        {E::teMDFeAutorizado, QStringLiteral("MDF-e Autorizado")},
        {E::teMDFeAutorizado2, QStringLiteral("MDF-e Autorizado")},
    };
    // The order of this list is the precedence rule: the caller's table is scanned first and the
    // first match returns, so a duplicate further on is never reached. Listing pointers avoids
    // copying the tables.
    for (const TDescricoesEvento *tabela : {&proprias, &comuns})
        for (const auto &[tp, texto] : *tabela)
            if (tp == tipo)
                return texto;
    return {};
}

QString CodigoTipoEventoOuVazio(TZIDeTipoEvento tipo)
{
    // Whatever TpEventoParaStr raises ends here, so a caller learns of a failed conversion only by
    // testing for an empty result.
    try {
        return TpEventoParaStr(tipo);
    } catch (...) {
        return {};
    }
}
