/*
 * Produces purchase notes as XML and a database with a long purchase history to import them into.
 * NotaDeCompra fills a TNFe in memory and serialises it with the program's writer; nothing is
 * signed here. The BaseDeCompras constructor adds the history to the environment its base class
 * has set up, refreshes the index statistics and then writes the notes to files, whose paths it
 * collects in arquivos. The item codes of the notes are chosen to fit the codes of the history, so
 * the two generators must be changed together.
 */
#include "comum/ComprasBench.h"

#include "database/Tabelas.h"
#include "nfe/model/NFeClasses.h"
#include "nfe/xml/NFeXmlWriter.h"
#include "platform/sql/FbQuery.h"

#include <QFile>
#include <QTimeZone>

namespace ComprasBench {

QByteArray NotaDeCompra(int numero, int itens)
{
    TNFe nfe;
    nfe.infNFe.versao = 4.00;
    TIde &ide = nfe.ide;
    ide.cUF = 35;
    // Keeps the code at 8 digits and different for each note: note 1 gets 10000001.
    ide.cNF = 10000000 + numero;
    ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    ide.mod = 55;
    ide.serie = 1;
    ide.nNF = numero;
    ide.dhEmi = QDateTime(QDate(2025, 3, 10), QTime(9, 0), QTimeZone("America/Sao_Paulo"));
    ide.tpNF = TTipoNFe::tnSaida;
    // The issuer is in SP and the recipient in PR, so the operation is interstate; the items'
    // CFOP, 6102, begins with 6 for the same reason.
    ide.idDest = TIdDest::iddInterestadual;
    ide.cMunFG = 3550308;
    ide.tpImp = TZIDeTipoImpressao::tiRetrato;
    ide.tpEmis = TZIDeTipoEmissao::teNormal;
    ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    ide.finNFe = TpcnFinalidadeNFe::fnNormal;
    ide.indFinal = TIndFinal::ifiNormal;
    ide.indPres = TIndPres::iprOutros;
    ide.procEmi = TZIDeProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = QStringLiteral("ERP 1.0");
    TEmit &e = nfe.emit;
    e.CNPJCPF = kFornecedor;
    e.xNome = QStringLiteral("FERRAGENS PAULISTAS LTDA");
    e.enderEmit.xLgr = QStringLiteral("RUA DOS PARAFUSOS");
    e.enderEmit.nro = QStringLiteral("77");
    e.enderEmit.xBairro = QStringLiteral("BRAS");
    e.enderEmit.cMun = 3550308;
    e.enderEmit.xMun = QStringLiteral("SAO PAULO");
    e.enderEmit.UF = QStringLiteral("SP");
    e.enderEmit.CEP = 3012000;
    e.IE = QStringLiteral("111222333444");
    e.CRT = TCRTNFe::crtnRegimeNormal;
    TDest &d = nfe.dest;
    d.CNPJCPF = kEmpresa;
    d.xNome = QStringLiteral("LOJA DE TESTE LTDA");
    d.enderDest.xLgr = QStringLiteral("RUA DAS FLORES");
    d.enderDest.nro = QStringLiteral("100");
    d.enderDest.xBairro = QStringLiteral("CENTRO");
    d.enderDest.cMun = 4106902;
    d.enderDest.xMun = QStringLiteral("CURITIBA");
    d.enderDest.UF = QStringLiteral("PR");
    d.enderDest.CEP = 80010000;
    d.indIEDest = TindIEDest::inContribuinte;
    d.IE = QStringLiteral("9012345678");
    Currency total;
    for (int i = 1; i <= itens; ++i) {
        TDetCollectionItem *det = nfe.det.New();
        TProd &p = det->prod;
        p.nItem = i;
        // Half the items were bought before under the same code, the rest are new.
        const int codigo = i % 2 ? 1 + (numero * 7 + i) % (Entradas * ItensPorNota) : 900000 + numero * 100 + i;
        // Odd items take a code from 1 to 100000, the range the constructor stores; even items
        // start above 900000, outside it. In note 1, item 1 gets 1 + (7 + 1) % 100000 = C9 and
        // item 2 gets 900000 + 100 + 2 = C900102. The step of 100 per note keeps the new codes of
        // different notes apart for up to 100 items.
        p.cProd = QStringLiteral("C%1").arg(codigo);
        p.cEAN = p.cEANTrib = QStringLiteral("SEM GTIN");
        p.xProd = QStringLiteral("PRODUTO %1").arg(codigo);
        p.NCM = QStringLiteral("73181500");
        p.SetCFOP(QStringLiteral("6102"));
        p.uCom = p.uTrib = QStringLiteral("UN");
        // The item's figures agree with one another: 2 units at 5.5 make 11, and 12% of 11 is the
        // ICMS of 1.32. A change to one has to be carried to the others and to the totals.
        p.qCom = p.qTrib = Currency(2);
        p.vUnCom = p.vUnTrib = 5.5;
        p.vProd = Currency(11);
        p.indTot = TIndTot::itSomaTotal;
        det->imposto.ICMS.orig = TOrigemMercadoria::oeNacional;
        det->imposto.ICMS.CST = TCSTIcms::cst00;
        det->imposto.ICMS.modBC = TModBC::mbcValorOperacao;
        det->imposto.ICMS.vBC = Currency(11);
        det->imposto.ICMS.pICMS = Currency(12);
        det->imposto.ICMS.vICMS = Currency::parse(QStringLiteral("1.32"));
        det->imposto.IPI.cEnq = QStringLiteral("999");
        det->imposto.IPI.CST = TCSTIPI::ipi53;
        det->imposto.PIS.CST = TCSTPis::pis07;
        det->imposto.COFINS.CST = TCSTCofins::cof07;
        total += Currency(11);
    }
    // The totals must match the items. With 50 items the goods and the note come to 550 and the
    // ICMS to 1.32 * 50 = 66; the single payment below covers the same 550.
    nfe.total.ICMSTot.vBC = total;
    nfe.total.ICMSTot.vICMS = Currency::parse(QStringLiteral("1.32")) * itens;
    nfe.total.ICMSTot.vProd = total;
    nfe.total.ICMSTot.vNF = total;
    nfe.transp.modFrete = TpcnModalidadeFrete::mfContaDestinatario;
    TpagCollectionItem *pg = nfe.pag.New();
    pg->tPag = TFormaPagamento::pagBoletoBancario;
    pg->vPag = total;
    // The writer works on nfe through a pointer, and its document has content only after GerarXml,
    // so the XML is fetched last.
    TNFeXmlWriter w(&nfe);
    w.GerarXml();
    return w.Documento()->ObterXml();
}

BaseDeCompras::BaseDeCompras(int quantos, int itensPorArquivo)
{
    // The company is the recipient of the generated notes, so they count as its own purchases.
    config->setCNPJEmissor(kEmpresa);

    // 2,000 earlier entries of 50 items from 20 suppliers, every item linked.
    TFbQuery q(&dm->Conexao());
    // The block uses colons for its own variables, so they must not be taken for parameters.
    q.setParamCheck(false);
    // N numbers the items across all entries, (E - 1) * 50 + I: item 1 of entry 2 is 51, stored as
    // C51 and linked to P51, and the last is C100000. Every 20th entry comes from kFornecedor, 100
    // of the 2,000; the others share 19 made-up issuers, such as 77777777777771 for entry 1. The
    // key is the entry number padded to 44 digits, hence unique. Each arg call fills every use of
    // its marker, so %2 serves twice.
    q.setSQL(QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE E INTEGER = 1; DECLARE I INTEGER; DECLARE ID INTEGER; DECLARE N INTEGER; "
                 "BEGIN WHILE (E <= %1) DO BEGIN "
                 "INSERT INTO XML_ENTRADA (DATA, SERIE, NNF, CHAVE, CNPJ_EMIT, RAZAO_EMIT, IMPORTADO, VNF) VALUES "
                 "(CURRENT_DATE, 1, :E, LPAD(:E, 44, '0'), IIF(MOD(:E, 20) = 0, '%3', LPAD(MOD(:E, 20), 14, '7')), "
                 "'FORNECEDOR', TRUE, 100) RETURNING ID INTO :ID; I = 1; WHILE (I <= %2) DO BEGIN "
                 "N = (:E - 1) * %2 + :I; "
                 "INSERT INTO XML_ENT_ITENS (ID_XML_ENTRADA, ID_ITEM, CPROD_EXT, CPROD_INT, XPROD, QTD, CUSTO, "
                 "ICMS_CST, FRACIONADO) VALUES (:ID, :I, 'C' || :N, 'P' || MOD(:N, 5000), 'PRODUTO ' || :N, 1, 1, 0, "
                 "FALSE); I = I + 1; END E = E + 1; END END")
                 .arg(Entradas)
                 .arg(ItensPorNota)
                 .arg(kFornecedor));
    q.executa();
    // Commits the history before the statistics are computed over it.
    dm->Transacao().commit();
    q.setSQL(QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$RELATION_NAME IN ('XML_ENTRADA', "
                            "'XML_ENT_ITENS')"));
    q.abre();
    // The names are gathered first because q is used again for the statistics and must be closed
    // before that. They are trimmed because the system table pads them with blanks.
    QStringList indices;
    for (; !q.eof(); q.proximo())
        indices << q.campo(q.colunas().value(0)).asString().trimmed();
    q.fecha();
    for (const QString &idx : indices) {
        q.setSQL(QStringLiteral("SET STATISTICS INDEX ") + idx);
        q.executa();
    }
    dm->Transacao().commit();

    // Notes are numbered from 1, and the number decides both the file name and the item codes. The
    // file is closed when f leaves the scope at the end of each round, so the contents are on disk
    // before anyone reads arquivos.
    for (int n = 1; n <= quantos; ++n) {
        const QString arq = pasta.filePath(QStringLiteral("compra-%1.xml").arg(n));
        QFile f(arq);
        f.open(QIODevice::WriteOnly);
        f.write(NotaDeCompra(n, itensPorArquivo));
        arquivos << arq;
    }
}

} // namespace ComprasBench
