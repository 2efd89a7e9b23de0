#pragma once

// The screens of events, rejections and distribution: the fake authority of the
// stored notes with the national event reception (recipient events, "/ae") added,
// the administrator mode on, and small helpers to drive a screen by its controls.
#include "FixturaNFGuardada.h"

#include "AjudaDistribuicao.h"
#include "app/QVBase.h"
#include "app/RegistroEventos.h"
#include "app/RegistroFormularios.h"
#include "fiscal/ConexoesFiscais.h"
#include "testutil/telas/Telas.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

using ::Literais::S;

class TelasEventos : public NFGuardada
{
protected:
    void SetUp() override
    {
        NFGuardada::SetUp();
        if (HasFatalFailure())
            return;
        const QString schemas = Ambiente::pastaRecursos() + QStringLiteral("/schemas");
        sefaz->exigeAssinatura("/ae", "evento", "infEvento");
        sefaz->exigeSchema("/ae", schemas + QStringLiteral("/nfe_evento_generico/envEvento_v1.00.xsd"));
        QFile f(pasta.filePath(QStringLiteral("servicos.ini")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray ini = f.readAll();
        f.close();
        ini.replace("[NFe_AN_H]\r\n", "[NFe_AN_H]\r\nRecepcaoEvento_1.00=" + sefaz->url("/ae").toUtf8() + "\r\n");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini);
        f.close();
        term.config->setADM(true);
        TFiscal::LiberarDistribuicao();
        TRegistroFormularios::limpa();
        TRegistroEventos::limpa();
        RegistraTelasEventos();
    }
    void TearDown() override
    {
        tela.reset();
        TRegistroFormularios::limpa();
        TRegistroEventos::limpa();
        TFiscal::LiberarDistribuicao();
        NFGuardada::TearDown();
    }

    // Every recipient event answered with `cStat` at the national reception.
    void respondeNacional(int cStat, const QByteArray &motivo = {}) { registraEventos(cStat, "/ae", motivo); }
    // The requests that reached `caminho`, each checked by the fake authority
    // (schema and signature where it requires them).
    QList<SefazFalsa::Requisicao> aceitos(const QByteArray &caminho) const
    {
        QList<SefazFalsa::Requisicao> r = pedidos(caminho);
        for (const auto &p : r)
            EXPECT_TRUE(p.falha.isEmpty()) << p.falha.toStdString();
        return r;
    }

    template <class Tela> Tela &abre(std::function<void(Tela &)> antes = {})
    {
        auto *t = new Tela();
        tela.reset(t);
        if (antes)
            antes(*t);
        t->resize(1100, 600);
        t->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(t));
        QTest::qWait(10);
        return *t;
    }
    template <class W = QWidget> W *controle(const char *nome) const
    {
        W *w = tela->findChild<W *>(S(nome));
        EXPECT_TRUE(w) << nome;
        return w;
    }
    QString texto(const char *nome) const { return controle<QLabel>(nome)->text(); }
    bool habilitado(const char *nome) const { return controle<QPushButton>(nome)->isEnabled(); }
    void clica(const char *nome)
    {
        QPushButton *b = controle<QPushButton>(nome);
        ASSERT_TRUE(b && b->isEnabled()) << nome;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Clicks (in its visible column `clique`) the grid row whose `campo` is `valor`.
    void seleciona(TMemDataset &d, const char *campo, const Valor &valor, const char *clique)
    {
        auto *g = controle<QTableView>("DBGridDados");
        for (int r = 0; r < d.quantidade(); ++r)
            if (d.valor(r, d.indiceColuna(S(campo))) == valor) {
                const QRect c = g->visualRect(g->model()->index(r, d.indiceColuna(S(clique))));
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, c.center());
                ASSERT_EQ(d.campo(S(campo)), valor);
                return;
            }
        FAIL() << campo << " fora da lista";
    }
    int auditorias(const char *tabela)
    {
        return conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = :T AND IDENTIFICACAO = :I"),
                     {{"T", S(tabela)}, {"I", S("REGISTRO EXCLUÍDO")}});
    }

    std::unique_ptr<QWidget> tela;
};

} // namespace
