#pragma once

// The month turn of a CT-e or CT-e OS built on a machine whose clock runs in UTC:
// what the key, the XML and the model of the built document must tell.
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/model/CTeClasses.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace ViradaDoMesCTe {

// 01:30 on 1 December on the machine's clock (its zone set to UTC before it is read):
// 22:30 on 30 November in the issuer's state (-03:00).
inline QDateTime Momento() { return QDateTime(QDate(2026, 12, 1), QTime(1, 30)); }

// The text of the ide element `nome` of a CT-e's XML; "<n nós>" when it is not there
// exactly once.
inline QString Tag(const QByteArray &xml, const char *nome)
{
    const QStringList l = TextosXPath(xml, (QByteArray("//c:ide/c:") + nome).constData(), "c",
                                      "http://www.portalfiscal.inf.br/cte");
    return l.size() == 1 ? l.first() : QStringLiteral("<%1 nós>").arg(l.size());
}

// The first document of `componente`, built at Momento(): the key's year and month
// follow the written dhEmi of 30 November, its emission type is `tpEmis`, and the
// model holds the written date and clock with the same instant (dhCont too, in
// contingency).
inline void Confere(cte::TZIDeCTe &componente, bool contingencia, const char *tpEmis)
{
    const QByteArray xml = componente.Conhecimentos().Items(0)->XMLAssinado().toUtf8();
    const cte::TIde &ide = componente.Conhecimentos().Items(0)->CTe().ide;
    const QString dhEmi = Tag(xml, "dhEmi");
    EXPECT_EQ(dhEmi, QStringLiteral("2026-11-30T22:30:00-03:00"));
    const QString chave = componente.Conhecimentos().Items(0)->NumID();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(2, 4), QStringLiteral("2611"));
    EXPECT_EQ(chave.mid(2, 4), dhEmi.mid(2, 2) + dhEmi.mid(5, 2)) << "the key and dhEmi in different months";
    EXPECT_EQ(chave.mid(34, 1), QString::fromLatin1(tpEmis));
    EXPECT_EQ(ide.dhEmi, Momento()) << "the instant changed";
    EXPECT_EQ(ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), QStringLiteral("30/11/2026 22:30:00"));
    EXPECT_EQ(ide.dhEmi.offsetFromUtc(), -3 * 3600);
    if (contingencia) {
        EXPECT_EQ(Tag(xml, "dhCont"), QStringLiteral("2026-11-30T22:30:00-03:00"));
        EXPECT_EQ(ide.dhCont.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), QStringLiteral("30/11/2026 22:30:00"));
    } else {
        EXPECT_EQ(Tag(xml, "dhCont"), QStringLiteral("<0 nós>"));
    }
}

// The cases of the month turn: out of contingency and in it (the SVC form, 7).
struct Caso {
    const char *nome;
    bool contingencia;
    const char *tpEmis;
};

inline void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

inline const auto kCasos = ::testing::Values(Caso{"Normal", false, "1"}, Caso{"Contingency", true, "7"});

inline std::string NomeDoCaso(const ::testing::TestParamInfo<Caso> &i) { return i.param.nome; }

} // namespace ViradaDoMesCTe
