/*
 * Supplies what the NF-e component tests share: a configured component, a filled-in invoice and
 * two checks made by outside programs. A test usually takes a component from NovoComponente, fills
 * a document with Preencher, and can then compare a hash through Sha1PeloOpenssl or a signature
 * through VerificarComXmlsec. The model number given to the first two should be the same, because
 * both branch on it. The signature check trusts the same test authority file that the component is
 * configured with.
 */
#include "AjudaComponente.h"

#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// The caller owns the returned component. Only 65 selects NFC-e; any other number is treated as
// NF-e.
std::unique_ptr<TZIDeNFe> NovoComponente(int modelo, const QString &pasta)
{
    auto c = std::make_unique<TZIDeNFe>();
    // Held by reference, so the settings below change the component itself and not a copy.
    TConfiguracoesNFe &conf = c->Configuracoes();
    conf.Geral().setSSLCryptLib(cryOpenSSL);
    conf.Geral().setSSLXmlSignLib(xsLibXml2);
    conf.Geral().SetModeloDF(modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
    conf.Geral().setSalvar(false);
    conf.Certificados().setArquivoPFX(PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")));
    conf.Certificados().setSenha(PkiTeste::senha());
    conf.Certificados().setRepositorioConfianca(PkiTeste::arquivo(QStringLiteral("ca.pem")));
    conf.Arquivos().setPathSchemas(Ambiente::pastaRecursos() + QStringLiteral("/schemas/nfe"));
    conf.Arquivos().setPathSalvar(pasta);
    conf.Arquivos().setPathNFe(pasta);
    conf.WebServices().SetUF(QStringLiteral("PR"));
    conf.WebServices().setAmbiente(TZIDeTipoAmbiente::taHomologacao);
    // The CSC and its identifier belong to NFC-e, so an NF-e component is left without them.
    if (modelo == 65) {
        conf.Geral().SetCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123"));
        conf.Geral().SetIdCSC(QStringLiteral("2"));
    }
    return c;
}

// Expects a fresh document: items and the payment are added with New() and nothing is cleared
// first. Numbers, codes and date are fixed, so equal arguments fill in equal fields.
void Preencher(TNFe &nfe, int modelo, int itens)
{
    nfe.infNFe.versao = 4.00;
    TIde &ide = nfe.ide;
    // 41 is the IBGE code of PR. It has to agree with the issuer's UF, with the municipality codes
    // starting in 41, and with the UF set in NovoComponente.
    ide.cUF = 41;
    ide.cNF = 87654321;
    ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    ide.mod = modelo;
    ide.serie = 1;
    ide.nNF = 2580;
    // Built without a time zone, so Qt takes it as local time and the UTC offset follows the
    // machine.
    ide.dhEmi = QDateTime(QDate(2024, 1, 15), QTime(10, 20, 30));
    ide.tpNF = TTipoNFe::tnSaida;
    ide.idDest = TIdDest::iddInterna;
    ide.cMunFG = 4106902;
    ide.tpImp = modelo == 65 ? TZIDeTipoImpressao::tiNFCe : TZIDeTipoImpressao::tiRetrato;
    ide.tpEmis = TZIDeTipoEmissao::teNormal;
    ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    ide.finNFe = TpcnFinalidadeNFe::fnNormal;
    ide.indFinal = TIndFinal::ifiConsumidorFinal;
    ide.indPres = TIndPres::iprPresencial;
    ide.procEmi = TZIDeProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = QStringLiteral("Trovex 1.0");

    TEmit &emit = nfe.emit;
    emit.CNPJCPF = QStringLiteral("11222333000181");
    emit.xNome = QStringLiteral("EMPRESA TESTE LTDA");
    emit.enderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    emit.enderEmit.nro = QStringLiteral("100");
    emit.enderEmit.xBairro = QStringLiteral("CENTRO");
    emit.enderEmit.cMun = 4106902;
    emit.enderEmit.xMun = QStringLiteral("CURITIBA");
    emit.enderEmit.UF = QStringLiteral("PR");
    emit.enderEmit.CEP = 80010000;
    emit.IE = QStringLiteral("9012345678");
    emit.CRT = TCRTNFe::crtnSimplesNacional;

    // Only model 55 names a recipient; for model 65 the group keeps its defaults, as in a sale to
    // an unidentified consumer.
    if (modelo == 55) {
        TDest &dest = nfe.dest;
        dest.CNPJCPF = QStringLiteral("52998224725");
        dest.xNome = QStringLiteral("CLIENTE DE TESTE");
        dest.enderDest.xLgr = QStringLiteral("AV BRASIL");
        dest.enderDest.nro = QStringLiteral("5");
        dest.enderDest.xBairro = QStringLiteral("BATEL");
        dest.enderDest.cMun = 4106902;
        dest.enderDest.xMun = QStringLiteral("CURITIBA");
        dest.enderDest.UF = QStringLiteral("PR");
        dest.enderDest.CEP = 80420000;
        dest.indIEDest = TindIEDest::inNaoContribuinte;
    }

    Currency total;
    for (int i = 1; i <= itens; ++i) {
        TDetCollectionItem *item = nfe.det.New();
        TProd &prod = item->prod;
        prod.nItem = i;
        prod.cProd = QString::number(1000 + i);
        prod.cEAN = QStringLiteral("SEM GTIN");
        prod.xProd = QStringLiteral("PRODUTO ") + QString::number(i);
        prod.NCM = QStringLiteral("09012100");
        prod.SetCFOP(QStringLiteral("5102"));
        prod.uCom = QStringLiteral("UN");
        // Quantity, price and value are separate literals that must agree: 2 x 12.5 = 25. The
        // taxable pair below repeats them, and the running total adds the same 25.
        prod.qCom = Currency(2);
        prod.vUnCom = 12.5;
        prod.vProd = Currency(25);
        prod.cEANTrib = QStringLiteral("SEM GTIN");
        prod.uTrib = QStringLiteral("UN");
        prod.qTrib = Currency(2);
        prod.vUnTrib = 12.5;
        prod.indTot = TIndTot::itSomaTotal;
        item->imposto.ICMS.orig = TOrigemMercadoria::oeNacional;
        // A CSOSN code is used because the issuer's CRT is Simples Nacional; changing one requires
        // changing the other.
        item->imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
        item->imposto.PIS.CST = TCSTPis::pis49;
        item->imposto.COFINS.CST = TCSTCofins::cof49;
        total += Currency(25);
    }
    // No freight, discount or added tax is filled in, so products, invoice and payment share one
    // total: three items give 75.
    nfe.total.ICMSTot.vProd = total;
    nfe.total.ICMSTot.vNF = total;
    nfe.transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    TpagCollectionItem *pag = nfe.pag.New();
    pag->tPag = TFormaPagamento::pagDinheiro;
    pag->vPag = total;
}

// Returns the SHA-1 in upper-case hex, computed outside our own code. With -r the digest is
// printed first, so the text before the first space is the hash.
QString Sha1PeloOpenssl(const QByteArray &texto)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-r")});
    // This text can never equal a hash, so a comparison fails and shows the cause.
    if (!p.waitForStarted())
        return QStringLiteral("openssl ausente");
    p.write(texto);
    // openssl reads its input to the end, so without closing the channel it would keep waiting for
    // more data.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return QString::fromLatin1(p.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0).trimmed().toUpper();
}

// Returns the exit code of xmlsec1, where 0 means the signature was verified, -1 if the program
// does not start and -2 if the file cannot be created. In both negative cases saida is left
// unchanged.
int VerificarComXmlsec(const QByteArray &xml, const QString &elemento, QString &saida)
{
    // The folder is deleted when this object goes out of scope, so it must live until xmlsec1 has
    // finished.
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("assinado.xml"));
    QFile f(arq);
    if (!f.open(QIODevice::WriteOnly))
        return -2;
    f.write(xml);
    // Closing flushes the buffered data; otherwise xmlsec1 could read an incomplete file.
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Without a DTD, xmlsec1 does not know that Id is an identifier. Naming the element that
    // carries it lets the signature's "#" reference be resolved.
    p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--id-attr:Id"), elemento,
                                        QStringLiteral("--trusted-pem"), PkiTeste::arquivo(QStringLiteral("ca.pem")), arq});
    if (!p.waitForStarted())
        return -1;
    p.waitForFinished(60000);
    saida = QString::fromUtf8(p.readAll());
    return p.exitCode();
}
