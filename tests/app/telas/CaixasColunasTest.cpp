// Every text box whose text is stored in a text column takes no more than the
// column stores, in the database's own measure: a long text is stopped at the box,
// never refused by the database nor cut while saving after "salvo com sucesso".
// (The back office's boxes, the client, supplier and product forms and the input
// boxes of the register and of the tables have their own checks beside them.)
#include "app/UnitConfig.h"
#include "app/UnitUsuarios.h"
#include "fiscal/UnitNF_2.h"
#include "fiscal/UnitNF_COMBUSTIVEL.h"
#include "fiscal/UnitNF_CartaCorrecao.h"
#include "fiscal/UnitNF_Duplicatas.h"
#include "fiscal/UnitNF_Intermed.h"
#include "fiscal/UnitNF_Itens.h"
#include "fiscal/UnitNF_LocalEntregaRetirada.h"
#include "fiscal/UnitNF_Outros.h"
#include "fiscal/UnitNF_Referenciada.h"
#include "fiscal/UnitNF_Transporte.h"
#include "fiscal/UnitNF_VeiculoNovo.h"
#include "masterdata/UnitEtiquetas.h"
#include "masterdata/UnitProdutos_Grupos.h"
#include "masterdata/UnitVendedores.h"
#include "pos/UnitOrcamento_2.h"
#include "transport/cte/UnitCTE_2.h"
#include "transport/cte/UnitCTE_CartaCorrecao.h"
#include "transport/cte/UnitCTE_INF_CARGA.h"
#include "transport/cte/UnitRejeicaoCTE.h"
#include "transport/cteos/UnitCTEOS_2.h"
#include "transport/cteos/UnitCTEOS_CartaCorrecao.h"
#include "transport/mdfe/UnitMDF2.h"
#include "transport/mdfe/UnitMDF_Condutores.h"
#include "transport/mdfe/UnitMDF_Reboques.h"
#include "transport/mdfe/UnitMDF_Seguros.h"

#include "BancoTelas.h"

#include <QLineEdit>
#include <QList>

#include <functional>
#include <memory>

namespace {

// Ties a text box to the column that stores its text. The box is given by its object name, which
// need not resemble the column: on the MDF-e form EditCINT goes to VEIC_CINT, and on the NF-e form
// EditAuto goes to CAUT of NF_PAG. That is why the pair is written out and not derived. The
// members point at string literals, which live as long as the program and need no owner.
struct Caixa {
    const char *caixa, *tabela, *coluna;
};

// A screen and the boxes to check on it. `nome` only serves the failure trace. `cria` makes the
// form on demand, because the whole table is built before the loop starts and a form should exist
// only while its own rows are checked. The table name stands in each Caixa and not here, since one
// screen may fill several: the freight form has rows for NF_FRETE, NF_REBOQUE and NF_VOLUMES.
struct Tela {
    const char *nome;
    std::function<std::unique_ptr<QWidget>()> cria;
    QList<Caixa> caixas;
};

// Turns a form type into a factory, so that unrelated form classes fit into one array. The
// unique_ptr<T> converts to unique_ptr<QWidget> on return, so T must derive from QWidget and be
// constructible without arguments; QWidget's virtual destructor then deletes the complete form.
template <class T>
std::function<std::unique_ptr<QWidget>()> tela()
{
    return [] { return std::make_unique<T>(); };
}

// Adds nothing of its own and only gives the test its suite name. The base matters, though: its
// SetUp opens the database copy and sets Config and DataModulo before a form is built.
class CaixasColunasTest : public BancoTelasTest
{
};

TEST_F(CaixasColunasTest, EachStoredBoxTakesNoMoreThanItsColumn)
{
    // Kept by hand: a box that is not listed is not checked, so a form that gains a stored text
    // box needs a new row. Box names repeat between screens with different columns behind them
    // (EditIE belongs to NF_ENDERECOS, NF_FRETE or NF_REF_PROD), so a row has a meaning only
    // within its own screen.
    const Tela telas[] = {
        {"Usuários", tela<TFormUsuarios>(), {{"EditNome", "USUARIOS", "NOME"}}},
        {"Configurações", tela<TFormConfig>(), {{"EditValor", "CONFIG", "VALOR"}}},
        {"Etiquetas",
         tela<TFormEtiquetas>(),
         {{"EditCPROD", "ETIQUETAS", "CPROD"}, {"EditXPROD", "ETIQUETAS", "XPROD"}, {"EditUCOM", "ETIQUETAS", "UCOM"}}},
        {"Vendedores", tela<TFormVendedores>(), {{"EditNome", "VENDEDORES", "NOME"}}},
        {"Grupos de produtos", tela<TFormProdutos_Grupos>(), {{"EditDescr", "PRODUTOS_GRUPOS", "DESCR"}}},
        {"Itens do orçamento", tela<TFormOrcamento_2>(), {{"EditDESCR", "ORCA_ITENS", "DESCR"}}},
        {"NF-e",
         tela<TFormNF_2>(),
         {{"EditNATOP", "NF", "NATOP"},
          {"EditINFADFISCO", "NF", "INFADFISCO"},
          {"EditINFCPL", "NF", "INFCPL"},
          {"EditAuto", "NF_PAG", "CAUT"}}},
        {"Itens da NF",
         tela<TFormNF_Itens>(),
         {{"EditCPROD", "NF_ITENS", "CPROD"}, {"EditXPROD", "NF_ITENS", "XPROD"}, {"EditUCOM", "NF_ITENS", "UCOM"}}},
        {"Outros dados do item",
         tela<TFormNF_Outros>(),
         {{"EditCEAN", "NF_ITENS", "CEAN"},
          {"EditCBARRA", "NF_ITENS", "CBARRA"},
          {"EditCEANTRIB", "NF_ITENS", "CEANTRIB"},
          {"EditCBARRATRIB", "NF_ITENS", "CBARRATRIB"},
          {"EditUTRIB", "NF_ITENS", "UTRIB"},
          {"EditINFADPROD", "NF_ITENS", "INFADPROD"}}},
        {"Combustível", tela<TFormNF_COMBUSTIVEL>(), {{"EditCODIF", "NF_ITEM_COMB", "CODIF"}}},
        {"Veículo novo",
         tela<TFormNF_VeiculoNovo>(),
         {{"EditCHASSI", "NF_ITEM_VEIC_NOVO", "CHASSI"},
          {"EditCCOR", "NF_ITEM_VEIC_NOVO", "CCOR"},
          {"EditXCOR", "NF_ITEM_VEIC_NOVO", "XCOR"},
          {"EditPOT", "NF_ITEM_VEIC_NOVO", "POT"},
          {"EditCILIN", "NF_ITEM_VEIC_NOVO", "CILIN"},
          {"EditPESOL", "NF_ITEM_VEIC_NOVO", "PESOL"},
          {"EditPESOB", "NF_ITEM_VEIC_NOVO", "PESOB"},
          {"EditNSERIE", "NF_ITEM_VEIC_NOVO", "NSERIE"},
          {"EditNMOTOR", "NF_ITEM_VEIC_NOVO", "NMOTOR"},
          {"EditCMT", "NF_ITEM_VEIC_NOVO", "CMT"},
          {"EditDIST", "NF_ITEM_VEIC_NOVO", "DIST"},
          {"EditTPPINT", "NF_ITEM_VEIC_NOVO", "TPPINT"},
          {"EditCMOD", "NF_ITEM_VEIC_NOVO", "CMOD"}}},
        {"Local de entrega e retirada",
         tela<TFormNF_LocalEntregaRetirada>(),
         {{"EditIE", "NF_ENDERECOS", "IE"},
          {"EditXNOME", "NF_ENDERECOS", "XNOME"},
          {"EditXLGR", "NF_ENDERECOS", "XLGR"},
          {"EditNRO", "NF_ENDERECOS", "NRO"},
          {"EditXCPL", "NF_ENDERECOS", "XCPL"},
          {"EditXBAIRRO", "NF_ENDERECOS", "XBAIRRO"}}},
        {"Frete / Transporte",
         tela<TFormNF_Transporte>(),
         {{"EditIE", "NF_FRETE", "IE"},
          {"EditXNOME", "NF_FRETE", "XNOME"},
          {"EditXENDER", "NF_FRETE", "XENDER"},
          {"EditPlacaVeic", "NF_FRETE", "VEIC_PLACA"},
          {"EditRNTC_Veic", "NF_FRETE", "VEIC_RNTC"},
          {"EditPlacaReb", "NF_REBOQUE", "PLACA"},
          {"EditRNTC_Reb", "NF_REBOQUE", "RNTC"},
          {"EditESP", "NF_VOLUMES", "ESP"},
          {"EditMARCA", "NF_VOLUMES", "MARCA"},
          {"EditNVOL", "NF_VOLUMES", "NVOL"}}},
        {"Referenciadas de produtor", tela<TFormNF_ReferenciadaProdutor>(), {{"EditIE", "NF_REF_PROD", "IE"}}},
        {"Intermediador", tela<TFormNF_Intermed>(), {{"EditIDCADINTTRAN", "NF", "IDCADINTTRAN"}}},
        {"Duplicatas", tela<TFormNF_Duplicatas>(), {{"EditNDUP", "NF_DUPLICATAS", "NDUP"}}},
        {"Carta de correção da NF", tela<TFormNF_CartaCorrecao>(), {{"EditTexto", "NF_CARTA_CORRECAO", "XCORRECAO"}}},
        {"CT-e",
         tela<TFormCTE_2>(),
         {{"EditNATOP", "CTE", "NATOP"},
          {"EditRNTRC", "CTE", "RNTRC"},
          {"EditPROPRED", "CTE", "PROPRED"},
          {"EditXOUTCAT", "CTE", "XOUTCAT"},
          {"EditXOBS", "CTE", "XOBS"}}},
        {"Carga do CT-e", tela<TFormCTE_INF_CARGA>(), {{"EditTPMED", "CTE_INF_CARGA", "TPMED"}}},
        {"Carta de correção do CT-e",
         tela<TFormCTE_CartaCorrecao>(),
         {{"EditGrupo", "CTE_CARTA_CORRECAO", "GRUPO"},
          {"EditCampo", "CTE_CARTA_CORRECAO", "CAMPO"},
          {"EditValor", "CTE_CARTA_CORRECAO", "VALOR"}}},
        {"Rejeição do CT-e", tela<TFormRejeicaoCTE>(), {{"EditMotivo", "CTE_REJEICAO", "XMOTIVO"}}},
        {"CT-e OS",
         tela<TFormCTEOS_2>(),
         {{"EditNATOP", "CTEOS", "NATOP"},
          {"EditTAF", "CTEOS", "TAF"},
          {"EditVEIC_PLACA", "CTEOS", "VEIC_PLACA"},
          {"EditVEIC_RENAVAM", "CTEOS", "VEIC_RENAVAM"},
          {"EditCPLXOBX", "CTEOS", "CPLXOBX"},
          {"EditXDESCRSERV", "CTEOS", "XDESCRSERV"}}},
        {"Carta de correção do CT-e OS",
         tela<TFormCTEOS_CartaCorrecao>(),
         {{"EditGrupo", "CTEOS_CARTA_CORRECAO", "GRUPO"},
          {"EditCampo", "CTEOS_CARTA_CORRECAO", "CAMPO"},
          {"EditValor", "CTEOS_CARTA_CORRECAO", "VALOR"}}},
        {"MDF-e",
         tela<TFormMDF2>(),
         {{"EditRNTRC", "MDF", "RNTRC"},
          {"EditCIOT", "MDF", "CIOT"},
          {"EditCINT", "MDF", "VEIC_CINT"},
          {"EditPLACA", "MDF", "VEIC_PLACA"},
          {"EditRENAVAM", "MDF", "VEIC_RENAVAM"},
          {"EditINFCPL", "MDF", "INFCPL"},
          {"EditINFADFISCO", "MDF", "INFADFISCO"}}},
        {"Condutores do MDF",
         tela<TFormMDF_Condutores>(),
         {{"EditXNOME", "MDF_CONDUTORES", "XNOME"}, {"EditEmail", "MDF_CONDUTORES", "EMAIL"}}},
        {"Reboques do MDF",
         tela<TFormMDF_Reboques>(),
         {{"EditCINT", "MDF_REBOQUES", "CINT"},
          {"EditPLACA", "MDF_REBOQUES", "PLACA"},
          {"EditRENAVAM", "MDF_REBOQUES", "RENAVAM"}}},
        {"Seguros do MDF",
         tela<TFormMDF_Seguros>(),
         {{"EditRazao", "MDF_SEGURO", "RAZAO"},
          {"EditNApolice", "MDF_SEGURO", "N_APOLICE"},
          {"EditNAverbacao", "MDF_SEGURO_AVERB", "NUMERO"}}},
    };
    for (const Tela &t : telas) {
        // Together with the trace in the inner loop, this makes a failure name the screen and the
        // box; the message itself adds the table and column.
        SCOPED_TRACE(t.nome);
        // Lives for one turn of the loop, so the form is gone before the next one is built.
        const std::unique_ptr<QWidget> w = t.cria();
        for (const Caixa &c : t.caixas) {
            SCOPED_TRACE(c.caixa);
            // The limit is asked for and not written in the table above, so a column that is made
            // longer or shorter needs no change here.
            const int n = tamanhoColuna(c.tabela, c.coluna);
            // Without a positive size the comparison below would say nothing about the box. An
            // ASSERT leaves the whole test, so the screens after this one are not checked in that
            // run.
            ASSERT_GT(n, 0) << c.tabela << "." << c.coluna;
            // Searches the whole tree under the form, so boxes inside tabs or groups are found
            // too. Name and type must both fit: a widget with the right name that is not a
            // QLineEdit gives null.
            auto *caixa = w->findChild<QLineEdit *>(QString::fromLatin1(c.caixa));
            ASSERT_NE(caixa, nullptr);
            // At most and not equal, since a box may be stricter than its column: for a column of
            // 60, limits of 44 and 60 pass and 61 fails. A QLineEdit without a limit of its own
            // takes 32767 characters, so a forgotten limit shows up for columns shorter than that.
            // EXPECT lets the remaining boxes be checked in the same run.
            EXPECT_LE(caixa->maxLength(), n) << c.tabela << "." << c.coluna;
        }
    }
}

} // namespace
