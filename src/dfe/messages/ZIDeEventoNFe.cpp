/*
 * Fills in the derived values of the NF-e event model: the default conditions of a correction
 * letter, the issuing state, and the code and description of an event type. The results are worked
 * out from the public fields on each call and nothing is cached, so a change to cOrgao, chNFe or
 * tpEvento shows in the next call. Descriptions go through DescricaoEvento, which hands this
 * family's table to DescricaoEventoComum, and codes through CodigoTipoEventoOuVazio. Missing input
 * yields 0 or an empty string here, so callers have to test for those values.
 */
#include "dfe/messages/ZIDeEventoNFe.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/messages/ZIDeEventoTransporte.h"

#include <utility>
#include <vector>

namespace NFeEvento {

// The adjacent literals are joined into one string, so the space that ends a piece is what
// separates it from the first word of the next. Dropping one would run two words together and
// change the text's length.
const QString XCondUsoCartaCorrecao = QStringLiteral(
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 "
    "e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
    "aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
    "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.");

// A fresh TDetEvento holds an empty xCondUso, not the fixed text: the default arrives only through
// a call to this with an empty argument. Assigning the public field directly skips that
// substitution.
void TDetEvento::DefinirXCondUso(const QString &texto)
{
    // Only a text of length zero, null included, is replaced; one made of blanks is kept as given.
    xCondUso = texto.isEmpty() ? XCondUsoCartaCorrecao : texto;
}

// An explicit cOrgao wins even when it differs from the state in the key. The key is consulted
// only while cOrgao is 0, and the result is not stored back into the field.
int TInfEvento::ObterCOrgao() const
{
    if (cOrgao != 0)
        return cOrgao;
    // left(2) returns the whole string when the key is shorter, so the size test must come before
    // at(0) and at(1), which need those positions to exist. A key of "3" therefore gives 0.
    const QString inicio = chNFe.left(2);
    if (inicio.size() != 2 || !inicio.at(0).isDigit() || !inicio.at(1).isDigit())
        return 0;
    // A key starting with "3524" gives 35. A key starting with "00" gives 0, which a caller cannot
    // tell from a key without a state code.
    return inicio.toInt();
}

QString TInfEvento::ObterTpEventoStr() const
{
    return CodigoTipoEventoOuVazio(tpEvento);
}

QString TInfEvento::ObterDescEvento() const { return DescricaoEvento(tpEvento); }

// This family's table is built once, on the first call, and holds only the types whose text is its
// own. Several types share a text, such as tePedProrrog1 and tePedProrrog2, so a description
// cannot be mapped back to one type. Some texts carry accents and others do not; they are returned
// exactly as spelled here.
QString DescricaoEvento(TZIDeTipoEvento tipo)
{
    using E = TZIDeTipoEvento;
    // The NF-e's own texts; the rest are the families' shared ones.
    static const TDescricoesEvento proprias{
        {E::teCancSubst, QStringLiteral("Cancelamento por substituicao")},
        {E::teManifDestDesconhecimento, QStringLiteral("Desconhecimento da Operacao")},
        {E::tePedProrrog1, QStringLiteral("Pedido de Prorrogacao")},
        {E::tePedProrrog2, QStringLiteral("Pedido de Prorrogacao")},
        {E::teCanPedProrrog1, QStringLiteral("Cancelamento de Pedido de Prorrogacao")},
        {E::teCanPedProrrog2, QStringLiteral("Cancelamento de Pedido de Prorrogacao")},
        {E::teEventoFiscoPP1, QStringLiteral("Evento Fisco")},
        {E::teEventoFiscoPP2, QStringLiteral("Evento Fisco")},
        {E::teEventoFiscoCPP1, QStringLiteral("Evento Fisco")},
        {E::teEventoFiscoCPP2, QStringLiteral("Evento Fisco")},
        {E::teRegistroPassagemNFe, QStringLiteral("Registro de Passagem NF-e")},
        {E::teComprEntrega, QStringLiteral("Comprovante de Entrega do CT-e")},
        {E::teComprEntregaNFe, QStringLiteral("Comprovante de Entrega da NF-e")},
        {E::teCancComprEntregaNFe, QStringLiteral("Cancelamento Comprovante de Entrega da NF-e")},
        {E::teAtorInteressadoNFe, QStringLiteral("Ator interessado na NF-e")},
        {E::teInsucessoEntregaNFe, QStringLiteral("Insucesso na Entrega da NF-e")},
        {E::teCancInsucessoEntregaNFe, QStringLiteral("Cancelamento Insucesso na Entrega da NF-e")},
        {E::teConcFinanceira, QStringLiteral("ECONF")},
        {E::teCancConcFinanceira, QStringLiteral("Cancelamento Conciliação Financeira")},
        {E::teCancGenerico, QStringLiteral("Cancelamento de Evento")},
        {E::tePagIntegLibCredPresAdq,
         QStringLiteral("Informação de efetivo pagamento integral para liberar crédito presumido do adquirente")},
        {E::teImporALCZFM, QStringLiteral("Importação em ALC/ZFM não convertida em isenção")},
        {E::tePerecPerdaRouboFurtoTranspContratFornec,
         QStringLiteral("Perecimento, perda, roubo ou furto durante o transporte contratado pelo fornecedor")},
        {E::teFornecNaoRealizPagAntec, QStringLiteral("Fornecimento não realizado com pagamento antecipado")},
        {E::teSolicApropCredPres, QStringLiteral("Solicitação de Apropriação de crédito presumido")},
        {E::teDestItemConsPessoal, QStringLiteral("Destinação de item para consumo pessoal")},
        {E::tePerecPerdaRouboFurtoTranspContratAqu,
         QStringLiteral("Perecimento, perda, roubo ou furto durante o transporte contratado pelo adquirente")},
        {E::teAceiteDebitoApuracaoNotaCredito,
         QStringLiteral("Aceite de débito na apuração por emissão de nota de crédito")},
        {E::teImobilizacaoItem, QStringLiteral("Imobilização de Item")},
        {E::teSolicApropCredCombustivel, QStringLiteral("Solicitação de Apropriação de Crédito de Combustível")},
        {E::teSolicApropCredBensServicos,
         QStringLiteral("Solicitação de Apropriação de Crédito para bens e serviços que dependem de atividade do adquirente")},
        {E::teManifPedTransfCredIBSSucessao,
         QStringLiteral("Manifestação sobre Pedido de Transferência de Crédito de IBS em Operação de Sucessão")},
        {E::teManifPedTransfCredCBSSucessao,
         QStringLiteral("Manifestação sobre Pedido de Transferência de Crédito de CBS em Operação de Sucessão")},
        {E::teAtualizacaoDataPrevisaoEntrega, QStringLiteral("Atualização da Data de Previsão de Entrega")},
    };
    // A type missing above, such as teCCe, is then looked up in the shared table and gives "Carta
    // de Correcao". An entry added above for a type that is also shared would override the shared
    // text for NF-e alone.
    return DescricaoEventoComum(proprias, tipo);
}

} // namespace NFeEvento
