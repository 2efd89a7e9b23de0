#pragma once

// What the tests of the transport documents' editors share: opening an editor,
// typing into a box and picking a client in the client list, as the operator does,
// and the series, number and total boxes both CT-e editors have.
#include "TelasTransporte.h"
#include "database/TipoConexao.h"
#include "testutil/RoteiroDialogos.h"
#include "testutil/banco/BancoTeste.h"
#include "masterdata/UnitClientes.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// The editor E shown on its own (not modal) for `acao` on the row `id` (given to it
// by `defineId`), activated: its opening runs. (An editor closed at its question is
// never active.)
template <class E>
std::unique_ptr<E> abreEditor(TAcao acao, int id, void (E::*defineId)(int))
{
    auto e = std::make_unique<E>();
    e->setAcao(acao);
    (e.get()->*defineId)(id);
    Telas::ativa(e.get());
    return e;
}

// In editor `e`: a double-click on the series' frame unlocks the series, focused,
// where "7x" typed stays as typed: Tab refuses it naming the series, which stays
// unlocked, painted as wrong and focused; "7" typed over it and Tab lock it again.
// A double-click on the number's frame `grupoNumero` unlocks the number, focused,
// where "120" and Enter lock it.
inline void digitaSerieENumero(QWidget *e, const char *grupoNumero, RoteiroDialogos &roteiro)
{
    auto *serie = e->findChild<QLineEdit *>(QStringLiteral("EditSerie"));
    ASSERT_TRUE(serie);
    QTest::mouseDClick(e->findChild<QGroupBox *>(QStringLiteral("GroupBoxSerie")), Qt::LeftButton);
    ASSERT_TRUE(serie->isEnabled());
    EXPECT_TRUE(serie->hasFocus());
    QTest::keyClicks(serie, QStringLiteral("7x"));
    const QString digitado = serie->text(); // upper case on: "7X"
    EXPECT_EQ(digitado.toLower(), QStringLiteral("7x"));
    roteiro.espera(Dialogos::Tipo::Erro,
                   QStringLiteral("Valor inválido em \"Série\": \"%1\" não é um número.").arg(digitado));
    QTest::keyClick(serie, Qt::Key_Tab);
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_EQ(serie->text(), digitado);
    EXPECT_TRUE(serie->isEnabled());
    EXPECT_EQ(TQVPadrao::CorFundo(serie), TQVPadrao::CorInvalido());
    QTest::qWait(10);
    ASSERT_TRUE(serie->hasFocus());
    serie->selectAll();
    QTest::keyClicks(serie, QStringLiteral("7"));
    QTest::keyClick(serie, Qt::Key_Tab);
    EXPECT_EQ(serie->text(), QStringLiteral("7"));
    EXPECT_FALSE(serie->isEnabled());

    auto *numero = e->findChild<QLineEdit *>(QStringLiteral("EditNCT"));
    ASSERT_TRUE(numero);
    auto *grupo = e->findChild<QGroupBox *>(QString::fromUtf8(grupoNumero));
    ASSERT_TRUE(grupo) << grupoNumero;
    QTest::mouseDClick(grupo, Qt::LeftButton);
    ASSERT_TRUE(numero->hasFocus());
    QTest::keyClicks(numero, QStringLiteral("120"));
    QTest::keyClick(numero, Qt::Key_Return);
    EXPECT_FALSE(numero->isEnabled());
}

// Types `texto` over the content of a box and leaves it with Tab.
void digita(QLineEdit *e, const QString &texto, Qt::Key saida = Qt::Key_Tab)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, saida);
}

// In the client list opened in pick mode: types `busca` and picks the first row
// listed with Enter (an empty `busca`: Esc, nothing picked).
void escolheNaLista(const QString &busca)
{
    Telas::quandoAbrir([] { return qobject_cast<TFormClientes *>(QApplication::activeModalWidget()); },
                       [busca](QWidget *w) {
                           // (as a window manager makes a new dialog the focused window)
                           w->windowHandle()->requestActivate();
                           EXPECT_TRUE(QTest::qWaitFor(
                               [w] { return QGuiApplication::focusWindow() == w->windowHandle(); }, 2000));
                           QLineEdit *b = filho<QLineEdit>(w, "EditBuscar");
                           b->setFocus();
                           if (busca.isEmpty()) {
                               QTest::keyClick(b, Qt::Key_Escape);
                               return;
                           }
                           QTest::keyClicks(b, busca);
                           QTest::keyClick(b, Qt::Key_Return);
                       });
}

// A total typed over a row whose value to receive is `vrec`: the total shown, and
// the value to receive, which the total fills only while it is zero.
struct CasoTotal {
    const char *vrec, *digitado, *total, *receber;
};
[[maybe_unused]] const CasoTotal CasosTotal[] = {
    {"0", "1500", "1500,00", "1500,00"}, {"100", "1500", "1500,00", "100,00"}, {"0", "12.5", "12,50", "12,50"},
    // letters for zeros: kept as typed, no other amount, and nothing to receive
    {"0", "5OO,OO", "5OO,OO", "0,00"}};

// Types the case's total into editor `e` and checks both boxes.
inline void digitaTotal(QWidget *e, const CasoTotal &c)
{
    auto *total = e->findChild<QLineEdit *>(QStringLiteral("EditVTPREST"));
    auto *receber = e->findChild<QLineEdit *>(QStringLiteral("EditVREC"));
    ASSERT_TRUE(total && receber);
    digita(total, QString::fromUtf8(c.digitado));
    EXPECT_EQ(total->text(), QString::fromUtf8(c.total));
    EXPECT_EQ(receber->text(), QString::fromUtf8(c.receber));
}

// A case of a save's warning in an editor E: named `nome`, the warning `aviso` that
// `prepara(editor, row id)` leads to, then the build's refusal `erro` when given.
template <class E>
struct CasoAvisoSalvar {
    const char *nome, *aviso;
    std::function<void(E *, int)> prepara;
    const char *erro = nullptr;
};

// "Salvar" clicked in editor `e` of row `id` of `tabela`, the warning `aviso` expected
// (then the build's refusal `erro`, when given): while the warning waits for the
// operator, another terminal stores the authority's answer on the row (status 101),
// which goes through. An editor left open is closed afterwards.
template <class E>
void SalvarComOutroTerminalNoAviso(TDataModulo &dm, RoteiroDialogos &roteiro, E *e, const char *tabela, int id,
                                  const char *aviso, const char *erro = nullptr)
{
    const QString motivo = QStringLiteral("Cancelamento homologado em outro terminal");
    roteiro.espera(Dialogos::Tipo::Aviso, QString::fromUtf8(aviso));
    if (erro)
        roteiro.espera(Dialogos::Tipo::Erro, QString::fromUtf8(erro));
    const QString falha = BancoTeste::OutroTerminalDuranteAviso(
        dm, roteiro, QString::fromUtf8(aviso),
        QStringLiteral("UPDATE %1 SET CSTAT = 101, XMOTIVO = :M WHERE ID = :ID").arg(QLatin1String(tabela)),
        {{QStringLiteral("M"), motivo}, {QStringLiteral("ID"), id}}, [&] { clica(e, "btnSalvar"); });
    EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
    EXPECT_TRUE(roteiro.cumprido()) << roteiro.textos().join(QStringLiteral(" | ")).toStdString();
    const QString linha = QStringLiteral("SELECT %2 FROM %1 WHERE ID = :ID").arg(QLatin1String(tabela));
    EXPECT_EQ(BancoTeste::valor(dm, linha.arg(QStringLiteral("CSTAT")), {{QStringLiteral("ID"), id}}).asInteger(), 101);
    EXPECT_EQ(BancoTeste::valor(dm, linha.arg(QStringLiteral("XMOTIVO")), {{QStringLiteral("ID"), id}}).asString(),
              motivo);
    if (e->isVisible()) {
        if (!e->Salvo())
            roteiro.espera(Dialogos::Tipo::Confirmacao, QStringLiteral("Deseja sair sem salvar?"), true);
        esc(e);
        EXPECT_TRUE(roteiro.cumprido());
        EXPECT_FALSE(e->isVisible());
    }
}

} // namespace
