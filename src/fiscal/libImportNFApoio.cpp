// The table of codes of the XML import and its support operations: the
// pre-link of purchase items, the key look-ups, the DANFE of a stored purchase
// XML and the oldest pending entry.
#include "fiscal/libImportNF.h"

#include "app/QVBase.h"
#include "database/QVDB.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "fiscal/libFiscal.h"
#include "nfe/NotasFiscais.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"
#include "nfe/model/NFeClasses.h"

#include <QBuffer>
#include <QHash>

#include <memory>

namespace CodigosImportacao {

namespace {

// Gives the ordinals 0 to `quantidade` - 1, so `faixa(3)` is 0, 1, 2. With `com255` the value 255
// follows the run, as in `faixa(7, true)`: 0 to 6, then 255. The count has to grow with the
// model's enumeration, or the new enumerator is missing from `ordinais`.
QList<int> faixa(int quantidade, bool com255 = false)
{
    QList<int> l;
    for (int i = 0; i < quantidade; ++i)
        l << i;
    if (com255)
        l << 255;
    return l;
}

// Wraps a typed converter so that every row of the table can hold the same kind of function. `E`
// is deduced from the converter passed in. The ordinal is cast without a range check, so a value
// outside the enumeration reaches the converter as it is.
template <typename E>
std::function<QString(int)> por(QString (*paraTexto)(E))
{
    return [paraTexto](int o) { return paraTexto(E(o)); };
}

// For fields whose codes come as a list: the ordinal is the position in it, and a position outside
// the list gives an empty text, which `Codigo` turns into 0. The list is captured by reference,
// not copied, so it must live as long as the returned function, here as long as the static table.
std::function<QString(int)> daLista(const QStringList &lista)
{
    return [&lista](int o) { return o >= 0 && o < lista.size() ? lista.at(o) : QString(); };
}

} // namespace

const QList<Campo> &Tabela()
{
    // Built once, on the first call, and never changed afterwards; `Codigo` relies on this because
    // it keeps pointers to these rows.
    static const QList<Campo> t{
        {QStringLiteral("emit/CRT"), faixa(4), por(&CRTToStr)},
        {QStringLiteral("ide/tpNF"), faixa(2), por(&TpNFParaStr)},
        {QStringLiteral("ide/idDest"), faixa(3), por(&IdDestToStr)},
        {QStringLiteral("ide/finNFe"), faixa(6), por(&FinalidadeNFeToStr)},
        {QStringLiteral("ide/indFinal"), faixa(2), por(&IndFinalToStr)},
        {QStringLiteral("ide/indPres"), faixa(7), por(&IndPresToStr)},
        {QStringLiteral("ide/indIntermed"), faixa(3), por(&IndIntermedToStr)},
        {QStringLiteral("transp/modFrete"), faixa(6), por(&ModalidadeFreteToStr)},
        {QStringLiteral("dest/indIEDest"), faixa(3), daLista(ZIDeDFeTabelas::IndIEDest())},
        {QStringLiteral("detPag/tPag"), faixa(22), por(&FormaPagamentoToStr)},
        {QStringLiteral("card/tBand"), faixa(28, true), por(&BandeiraCartaoToStr)},
        {QStringLiteral("ICMS/orig"), faixa(11), por(&OrigParaStr)},
        {QStringLiteral("ICMS/CST"), faixa(33), daLista(ZIDeDFeTabelas::CSTIcms())},
        {QStringLiteral("ICMS/CSOSN"), faixa(11), por(&CSOSNParaStr)},
        {QStringLiteral("ICMS/modBC"), faixa(5), por(&ModBCToStr)},
        {QStringLiteral("ICMS/modBCST"), faixa(7, true), por(&ModBCSTToStr)},
        {QStringLiteral("ICMS/motDesICMS"), faixa(14, true), por(&MotDesICMSToStr)},
        {QStringLiteral("ICMS/motDesICMSST"), faixa(14, true), por(&MotDesICMSToStr)},
        {QStringLiteral("IPI/CST"), faixa(14), por(&CSTIPIToStr)},
        {QStringLiteral("PIS/CST"), faixa(33), daLista(ZIDeDFeTabelas::CSTPis())},
        {QStringLiteral("COFINS/CST"), faixa(33), daLista(ZIDeDFeTabelas::CSTPis())},
        {QStringLiteral("PISST/indSomaPISST"), faixa(3), por(&IndSomaPISSTToStr)},
        {QStringLiteral("COFINSST/indSomaCOFINSST"), faixa(3), por(&IndSomaCOFINSSTToStr)},
        {QStringLiteral("prod/indTot"), faixa(2), por(&IndTotToStr)},
        {QStringLiteral("veicProd/tpOp"), faixa(4), por(&TipoOperacaoToStr)},
        {QStringLiteral("veicProd/condVeic"), faixa(3), por(&CondicaoVeiculoToStr)},
        {QStringLiteral("origComb/indImport"), faixa(2), por(&IndImportToStr)},
    };
    return t;
}

// Goes from ordinal to code text to number: a text "40" gives 40 and "00" gives 0. The result 0
// therefore also stands for an absent code, and a caller cannot tell the two apart. An unknown
// field name throws, while an ordinal without a numeric code does not. `ordinal` is not checked
// against `ordinais`.
int Codigo(const QString &xml, int ordinal)
{
    // Index by field name, filled on the first call. The pointers stay valid because the table is
    // a static constant list whose rows never move.
    static const QHash<QString, const Campo *> indice = [] {
        QHash<QString, const Campo *> h;
        for (const Campo &c : Tabela())
            h.insert(c.xml, &c);
        return h;
    }();
    const Campo *c = indice.value(xml);
    if (!c)
        throw ErroBanco(QStringLiteral("Campo sem tabela de códigos: ") + xml);
    const QString texto = c->textoCodigo(ordinal);
    bool ok = false;
    // `toInt` alone would also accept a signed text such as "-1"; the test of the first character
    // below turns that into 0 as well.
    const int n = texto.toInt(&ok);
    // Only the layout's numeric codes count; "SN" and the empty text are no code.
    return ok && !texto.isEmpty() && texto.front().isDigit() ? n : 0;
}

} // namespace CodigosImportacao

// Two searches, the narrower first: the issuer's own product code, then the exact description
// among the items of all issuers. In both, the highest ID wins, and null or blank codes are
// filtered out in the SQL so that a newer unlinked item does not hide an older link.
QString TImportNF::BuscaCodigoInterno(const QString &cprodExt, const QString &cnpjEmit, const QString &xprod)
{
    TDataModulo &d = dm();
    // An inner join (the conditions on I drop the rows the outer join would add), so
    // the engine may start from the supplier code's index instead of every entry.
    TFbQuery &q1 = d.Consulta(QStringLiteral("SELECT FIRST 1 I.CPROD_INT FROM XML_ENTRADA E JOIN XML_ENT_ITENS I ON "
                                             "E.ID = I.ID_XML_ENTRADA WHERE E.CNPJ_EMIT = :CNPJ_EMIT AND I.CPROD_EXT = "
                                             ":CPROD_EXT AND COALESCE(TRIM(I.CPROD_INT), '') <> '' ORDER BY I.ID DESC"),
                              {{"CNPJ_EMIT", cnpjEmit}, {"CPROD_EXT", cprodExt}},
                              QStringLiteral("Erro ao buscar codInt01!\r"));
    const QString porCodigo = q1.eof() ? QString() : q1.campo(QStringLiteral("CPROD_INT")).asString().trimmed();
    if (!porCodigo.isEmpty())
        return porCodigo;
    TFbQuery &q2 = d.Consulta(QStringLiteral("SELECT FIRST 1 CPROD_INT FROM XML_ENT_ITENS WHERE XPROD = :XPROD AND "
                                             "COALESCE(TRIM(CPROD_INT), '') <> '' ORDER BY ID DESC"),
                              {{"XPROD", xprod}}, QStringLiteral("Erro ao buscar codInt02!\r"));
    return q2.eof() ? QString() : q2.campo(QStringLiteral("CPROD_INT")).asString().trimmed();
}

namespace {

// The key's characters (letters of an alphanumeric CNPJ kept), "0" for none.
QString chaveDigitos(const QString &chave)
{
    const QString d = ZIDeDFeUtil::CaracteresChave(chave);
    return d.isEmpty() ? QStringLiteral("0") : d;
}

} // namespace

// The key is normalised before the comparison, so a formatted key finds its row only if CHAVE was
// stored in the normalised form. COUNT returns a row even when nothing matches, hence no test for
// the end of the result.
bool TImportNF::ChaveCadastradaNF(const QString &chave)
{
    return dm().Consulta(QStringLiteral("SELECT COUNT(ID) T FROM NF WHERE CHAVE = :CHAVE"), {{"CHAVE", chaveDigitos(chave)}},
                         QStringLiteral("Erro ao pesquisar NF cadastrada pela chave!\r"))
               .campo(QStringLiteral("T"))
               .asInteger()
           > 0;
}

bool TImportNF::ChaveCadastradaXMLEntrada(const QString &chave)
{
    return dm().Consulta(QStringLiteral("SELECT COUNT(ID) T FROM XML_ENTRADA WHERE CHAVE = :CHAVE"),
                         {{"CHAVE", chaveDigitos(chave)}},
                         QStringLiteral("Erro ao pesquisar XML_ENTRADA cadastrada pela chave!\r"))
               .campo(QStringLiteral("T"))
               .asInteger()
           > 0;
}

// Rows are searched one by one with `BuscaCodigoInterno` and written by ID. Since only the table
// changes, the caller has to reload the dataset to see the new links.
void TImportNF::VinculaItensAutomatico(TMemDataset &itens, const QString &cnpjEmit)
{
    // The links found are written together: one transaction, not one per item.
    TGuardaTransacao guarda(dm().Transacao());
    for (itens.primeiro(); !itens.eof(); itens.proximo()) {
        // A row that already has a code, "IGNORADO" included, keeps it.
        if (!itens.campo(QStringLiteral("CPROD_INT")).asString().trimmed().isEmpty())
            continue;
        const QString codigo = BuscaCodigoInterno(itens.campo(QStringLiteral("CPROD_EXT")).asString(), cnpjEmit,
                                                  itens.campo(QStringLiteral("XPROD")).asString());
        // Nothing found leaves the row unlinked, so a later run can try it again.
        if (!codigo.isEmpty())
            AtualizaCodigoInterno(itens.campo(QStringLiteral("ID")).asInteger(), codigo);
    }
    // Reached only when every row went through; an exception in the loop skips both the commit and
    // the return to the first row.
    guarda.commit();
    itens.primeiro();
}

// Overwrites whatever code the item had and does not commit here; `VinculaItensAutomatico` calls
// it inside its own transaction. An unknown `id` changes no row.
void TImportNF::AtualizaCodigoInterno(int id, const QString &codigo)
{
    dm().Comando(QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = :CPROD_INT WHERE ID = :ID"),
                 {{"CPROD_INT", codigo}, {"ID", id}}, QStringLiteral("Erro ao atualizar cod interno!\r"));
}

void TImportNF::ImprimirDANFEEntrada(int id)
{
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT XML FROM XML_ENTRADA WHERE ID = :ID"), {{"ID", id}},
                                QStringLiteral("Erro ao carregar XML da entrada!\r"));
    // The bytes are copied out before the query is closed. `QBuffer` then reads this same array
    // without a copy, so it must outlive the stream and stay unchanged while it is open.
    QByteArray xml = q.eof() ? QByteArray() : q.campo(QStringLiteral("XML")).asBytes();
    q.fecha();
    QBuffer stream(&xml);
    stream.open(QIODevice::ReadOnly);
    TZIDeNFe componente;
    componente.NotasFiscais().LoadFromStream(stream, false);
    TZIDeNFeDANFeRL danfe;
    {
        // The block ends the life of the `TFiscal` object, needed only to configure the report,
        // before printing starts.
        TFiscal f(m_dm, m_config);
        f.ConfigurarDANFE(danfe);
    }
    // The component is given only the address of `danfe`, which is declared later and so destroyed
    // first. It is detached after printing on both the normal and the exception path, so that the
    // component is not left pointing to a destroyed report.
    componente.SetDANFE(&danfe);
    try {
        componente.NotasFiscais().Imprimir();
    } catch (...) {
        componente.SetDANFE(nullptr);
        throw;
    }
    componente.SetDANFE(nullptr);
}

QDate TImportNF::DataPendenteMaisAntiga()
{
    // MIN over no rows still returns one row, holding null, so the test is for null and not for
    // the end of the result. Entries whose IMPORTADO is null do not match `= FALSE` and are not
    // counted as pending.
    const Valor v = dm().Consulta(QStringLiteral("SELECT MIN(DATA) D FROM XML_ENTRADA WHERE IMPORTADO = FALSE"))
                        .campo(QStringLiteral("D"));
    return v.ehNulo() ? QDate(1899, 12, 30) : v.asDate();
}
