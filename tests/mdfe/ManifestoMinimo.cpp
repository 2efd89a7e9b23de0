/*
 * Fills a manifest handed in by the caller with fixed road-transport data, so that tests begin
 * from known values and change just what they examine. The issue moment and the NF-e keys share
 * one helper that builds moments at a fixed offset. The keys come from a list that lives as long
 * as the program and grows on demand, and the filler copies as many of them as the caller asks
 * for.
 */
#include "ManifestoMinimo.h"

#include "dfe/codes/ZIDeDFeUtil.h"

#include <QTimeZone>

using namespace mdfe;

namespace {

// The offset is given in seconds, -3 * 3600 = -10800, so the moment depends neither on the
// machine's own zone nor on daylight saving rules.
QDateTime EmBrasilia(int ano, int mes, int dia, int hora, int minuto)
{
    return QDateTime(QDate(ano, mes, dia), QTime(hora, minuto), QTimeZone(-3 * 3600));
}

// The keys of the NF-e carried, made once: the first is the one every test knows.
const QStringList &ChavesNFe(int quantidade)
{
    // The list grows and is not cut back, so it may hold more keys than were asked for. After a
    // call for 1, a call for 3 adds i = 1 and i = 2, with 124 and 125 as the varying number; the
    // keys already made stay the same.
    static QStringList chaves;
    while (chaves.size() < quantidade) {
        const int i = int(chaves.size());
        chaves << ZIDeDFeUtil::GerarChaveAcesso(41, EmBrasilia(2024, 5, 1, 9, 0), QStringLiteral("11444777000161"), 1,
                                                123 + i, 1, 12345678 + i, 55);
    }
    return chaves;
}

} // namespace

void PreencherMinimo(TMDFe &m, int notas)
{
    m.infMDFe.versao = 3.0;
    TIde &ide = m.ide;
    ide.cUF = 41;
    ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    ide.tpEmit = TTpEmitenteMDFe::teTranspCargaPropria;
    ide.mod = QStringLiteral("58");
    ide.serie = 1;
    ide.nMDF = 1234;
    ide.cMDF = 24681357;
    ide.modal = TModalMDFe::moRodoviario;
    ide.dhEmi = EmBrasilia(2024, 5, 2, 10, 15);
    ide.tpEmis = TZIDeTipoEmissao::teNormal;
    ide.procEmi = TZIDeProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = QStringLiteral("3.0");
    ide.UFIni = QStringLiteral("PR");
    ide.UFFim = QStringLiteral("SP");
    // New appends, so filling the same manifest twice would leave two loading municipalities, not
    // one.
    auto *carrega = ide.infMunCarrega.New();
    carrega->cMunCarrega = 4106902;
    carrega->xMunCarrega = QStringLiteral("CURITIBA");

    m.emit.CNPJCPF = QStringLiteral("11222333000181");
    m.emit.IE = QStringLiteral("9012345678");
    m.emit.xNome = QStringLiteral("TRANSPORTES TESTE LTDA");
    TenderEmit &e = m.emit.enderEmit;
    e.xLgr = QStringLiteral("RUA XV DE NOVEMBRO");
    e.nro = QStringLiteral("100");
    e.xBairro = QStringLiteral("CENTRO");
    e.cMun = 4106902;
    e.xMun = QStringLiteral("CURITIBA");
    e.CEP = 80020310;
    e.UF = QStringLiteral("PR");

    TveicTracao &v = m.rodo.veicTracao;
    v.placa = QStringLiteral("ABC1D23");
    v.tara = 8500;
    v.tpRod = TTipoRodado::trCavaloMecanico;
    v.tpCar = TTipoCarroceria::tcFechada;
    v.UF = QStringLiteral("PR");
    auto *c = v.condutor.New();
    c->xNome = QStringLiteral("JOAO DA SILVA");
    c->CPF = QStringLiteral("52998224725");

    auto *descarga = m.infDoc.infMunDescarga.New();
    descarga->cMunDescarga = 3550308;
    descarga->xMunDescarga = QStringLiteral("SAO PAULO");
    const QStringList &chaves = ChavesNFe(notas);
    // With notas at 0 the municipality stays without NF-e and the total below is 0 as well; the
    // loop and qNFe must go on using the same count.
    for (int i = 0; i < notas; ++i)
        descarga->infNFe.New()->chNFe = chaves.at(i);
    m.tot.qNFe = notas;
    m.tot.vCarga = Currency::parseC(QStringLiteral("15000.50"));
    m.tot.cUnid = TUnidMed::uKG;
    m.tot.qCarga = Currency::parseC(QStringLiteral("12500.1234"));
}

