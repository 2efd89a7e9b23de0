/*
 * Fills manifests and events with constant data, so that a printout can be checked against literal
 * texts. The access key is computed first, and the Id, the QR text and the event's key are derived
 * from that one value. PreencheNFe works on a manifest that is already filled: it replaces the
 * documents of a municipality that must exist.
 */
#include "AjudaImpressaoMDFe.h"

#include "dfe/codes/ZIDeDFeUtil.h"

namespace AjudaImpressaoMDFe {

QString Chave(int nMDF, TZIDeTipoEmissao tpEmis)
{
    // Date, issuer, series and numeric code are constants, so equal arguments give the same key in
    // each test. The emission type goes in as the enum's value plus one.
    return ZIDeDFeUtil::GerarChaveAcesso(41, QDateTime(QDate(2024, 5, 2), QTime(10, 15)),
                                         QStringLiteral("11222333000181"), 1, nMDF, int(tpEmis) + 1, 24681357, 58);
}

QString TextoQR(const QString &chave)
{
    return QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=") + chave + QStringLiteral("&tpAmb=2");
}

void Preenche(mdfe::TMDFe &m, int nMDF)
{
    // The two fillers run first, so the number, key and protocol set below are the ones that stay.
    PreencherCompleto(m);
    PreencherFechamento(m);
    m.ide.nMDF = nMDF;
    const QString chave = Chave(nMDF);
    m.infMDFe.Id = QStringLiteral("MDFe") + chave;
    m.infMDFeSupl.qrCodMDFe = TextoQR(chave);
    m.procMDFe.cStat = 100;
    m.procMDFe.xMotivo = QStringLiteral("Autorizado o uso do MDF-e");
    m.procMDFe.nProt = QStringLiteral("941240000012345");
    m.procMDFe.dhRecbto = QDateTime(QDate(2024, 5, 2), QTime(10, 16, 30));
    m.infAdic.infCpl = QStringLiteral("CARGA LACRADA|ENTREGA EM HORARIO COMERCIAL");
}

void PreencheNFe(mdfe::TMDFe &m, int n)
{
    auto &mun = *m.infDoc.infMunDescarga.GetItem(0);
    mun.infCTe.Clear();
    mun.infCT.Clear();
    mun.infNF.Clear();
    mun.infMDFeTransp.Clear();
    mun.infNFe.Clear();
    for (int i = 1; i <= n; ++i)
        mun.infNFe.New()->chNFe = ChaveDocumento(55, i);
    // The total follows the list: n = 0 leaves no key and a total of zero.
    m.tot.qNFe = n;
}

void PreencheEncerramento(mdfe::TInfEventoCollectionItem &ev, const QString &chave)
{
    mdfe::TInfEvento &i = ev.InfEvento;
    // ID, event type, 44-digit key and two-digit sequence: 2 + 6 + 44 + 2 = 54 characters.
    i.Id = QStringLiteral("ID110112") + chave + QStringLiteral("01");
    i.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    i.CNPJ = QStringLiteral("11222333000181");
    i.chMDFe = chave;
    i.dhEvento = QDateTime(QDate(2024, 5, 4), QTime(17, 45, 10));
    i.tpEvento = TZIDeTipoEvento::teEncerramento;
    i.nSeqEvento = 1;
    i.detEvento.nProt = QStringLiteral("941240000012345");
    i.detEvento.dtEnc = QDate(2024, 5, 4);
    i.detEvento.cUF = 35;
    i.detEvento.cMun = 3550308;
    mdfe::TRetInfEvento &r = ev.RetInfEvento;
    r.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    r.cStat = 135;
    r.xMotivo = QStringLiteral("Evento registrado e vinculado a MDF-e");
    r.chMDFe = chave;
    r.tpEvento = TZIDeTipoEvento::teEncerramento;
    r.nSeqEvento = 1;
    r.dhRegEvento = QDateTime(QDate(2024, 5, 4), QTime(17, 46, 0));
    r.nProt = QStringLiteral("941240000099999");
}

} // namespace AjudaImpressaoMDFe
