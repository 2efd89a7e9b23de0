// The NF-e's addresses (issuer, recipient, pick-up and delivery place), model ->
// XML -> model: the three address writers and the reader walk one field table,
// so each field given a value of its own comes back in the same field, with the
// sizes and occurrences of its group, and the note stays valid.
#include "IdaEVolta.h"

#include "nfe/xml/NFeEnderecoCampos.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

template <class E>
void Preencher(E &e, const QString &sufixo, int cMun, const char *xMun, const char *UF, int CEP, const char *fone)
{
    e.xLgr = QStringLiteral("RUA ") + sufixo;
    e.nro = QStringLiteral("1") + sufixo.right(1);
    e.xCpl = QStringLiteral("SALA ") + sufixo;
    e.xBairro = QStringLiteral("BAIRRO ") + sufixo;
    e.cMun = cMun;
    e.xMun = QString::fromLatin1(xMun);
    e.UF = QString::fromLatin1(UF);
    e.CEP = CEP;
    e.cPais = 1058;
    e.xPais = QStringLiteral("BRASIL");
    e.fone = QString::fromLatin1(fone);
}

template <class E>
void Conferir(const E &lido, const E &original, const char *grupo)
{
    for (const NFeEndereco::Campo<E> &c : NFeEndereco::Campos<E>()) {
        if (c.texto)
            EXPECT_EQ(lido.*c.texto, original.*c.texto) << grupo << "/" << c.tag;
        else
            EXPECT_EQ(lido.*c.inteiro, original.*c.inteiro) << grupo << "/" << c.tag;
    }
}

template <class E>
void ConferirTabela()
{
    QSet<QString> tags;
    for (const NFeEndereco::Campo<E> &c : NFeEndereco::Campos<E>()) {
        EXPECT_FALSE(tags.contains(QLatin1String(c.tag))) << c.tag << " repetida";
        tags.insert(QLatin1String(c.tag));
        EXPECT_NE(c.texto == nullptr, c.inteiro == nullptr) << c.tag << ": um e só um campo";
        EXPECT_EQ(c.inteiro != nullptr, c.tipo == TTipoValorXml::tvInteiro) << c.tag;
    }
    EXPECT_EQ(tags.size(), 11);
}

} // namespace

TEST(IdaEVoltaEndereco, TabelaSemTagRepetidaECadaTagNumCampo)
{
    ConferirTabela<TenderEmit>();
    ConferirTabela<TLocal>();
}

TEST(IdaEVoltaEndereco, QuatroEnderecosVoltamIguaisEValidosNoSchema)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    Preencher(nfe.emit.enderEmit, QStringLiteral("EMIT1"), 4106902, "CURITIBA", "PR", 80010000, "4133334444");
    Preencher(nfe.dest.enderDest, QStringLiteral("DEST2"), 3550308, "SAO PAULO", "SP", 1001000, "1133335555");
    Preencher(nfe.retirada, QStringLiteral("RET3"), 4205407, "FLORIANOPOLIS", "SC", 88010000, "4833336666");
    nfe.retirada.CNPJCPF = QStringLiteral("11444777000161");
    nfe.retirada.xNome = QStringLiteral("DEPOSITO");
    Preencher(nfe.entrega, QStringLiteral("ENT4"), 3304557, "RIO DE JANEIRO", "RJ", 20010000, "2133337777");
    nfe.entrega.CNPJCPF = QStringLiteral("52998224725");
    nfe.entrega.xNome = QStringLiteral("CLIENTE FINAL");
    const TenderEmit emit = nfe.emit.enderEmit;
    const TEnderDest dest = nfe.dest.enderDest;
    const TLocal retirada = nfe.retirada;
    const TLocal entrega = nfe.entrega;

    const NotaIdaEVolta n = EscreverValidarELer(nfe);
    ConsultaXml q(n.xml);
    ASSERT_TRUE(q.Valido());
    // The recipient's CEP starts with a zero: written with its eight digits.
    EXPECT_EQ(q.Texto(QStringLiteral("//n:enderDest/n:CEP")), QStringLiteral("01001000"));
    EXPECT_EQ(q.Filhos(QStringLiteral("//n:entrega")),
              QString("CPF xNome xLgr nro xCpl xBairro cMun xMun UF CEP cPais xPais fone").split(' '));
    const TNFe &lida = *n.lida;
    Conferir(lida.emit.enderEmit, emit, "enderEmit");
    Conferir(lida.dest.enderDest, dest, "enderDest");
    Conferir(lida.retirada, retirada, "retirada");
    Conferir(lida.entrega, entrega, "entrega");
}

// Each group's own occurrences and values from the one table: the issuer's CEP
// is required (written even when zero), the recipient's is left out; the issuer
// is always in Brazil, whatever country the model holds.
TEST(IdaEVoltaEndereco, OcorrenciasDoGrupo)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.emit.enderEmit.CEP = 0;
    nfe.emit.enderEmit.cPais = 0;
    nfe.dest.enderDest.CEP = 0;
    nfe.dest.enderDest.fone = QStringLiteral("(41) 3333-4444");
    const QByteArray xml = GerarXml(nfe);
    ConsultaXml q(xml);
    ASSERT_TRUE(q.Valido());
    EXPECT_EQ(q.Texto(QStringLiteral("//n:enderEmit/n:CEP")), QStringLiteral("00000000"));
    EXPECT_EQ(q.Texto(QStringLiteral("//n:enderEmit/n:cPais")), QStringLiteral("1058"));
    EXPECT_EQ(q.Conta(QStringLiteral("//n:enderDest/n:CEP")), 0);
    EXPECT_EQ(q.Texto(QStringLiteral("//n:enderDest/n:fone")), QStringLiteral("4133334444"));
}
