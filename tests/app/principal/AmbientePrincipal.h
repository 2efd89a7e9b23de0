#pragma once

#include "BancoTelas.h"
#include "app/UnitPrincipal.h"
#include "testutil/RoteiroDialogos.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

// An empty program folder made the current folder, holding a copy of a database
// with the whole schema, the states and municipalities, whose seed manager
// GERENTE (id 1) has the password SenhaGerente. Every module screen of the main
// window is registered with an opener that only records the call.
class PrincipalTest : public ::testing::Test
{
public:
    static constexpr const char *SenhaGerente = BancoTelasTest::SenhaGerente;

protected:
    void SetUp() override;
    void TearDown() override;

    // Copies the prepared database into the program folder.
    void copiaBanco();
    // Starts the main window (the whole start-up); every warning is accepted.
    TFormPrincipal *inicia();
    // Shows the window and waits for the database check that the show starts.
    static void mostra(TFormPrincipal *f)
    {
        f->show();
        f->EsperaVerificacao();
    }
    // Logs in through the registered login opener as the given user.
    void loga(int idUsuario);
    QString arquivo(const QString &nome) const { return pasta.filePath(nome); }
    void escreve(const QString &nome, const QByteArray &conteudo);
    QByteArray le(const QString &nome) const;
    int conta(const QString &sql);

    // Every screen the main window opens, in one list.
    static QStringList Formularios();
    // The screens the program already has are registered as the program registers
    // them; the others keep their recording stand-ins and the login stays scripted.
    void usaTelasDoPrograma();
    void registraSubstituto(const QString &nome);
    void registraLogin();

    QTemporaryDir pasta;
    QString pastaAnterior;
    std::unique_ptr<RoteiroDialogos> roteiro;
    std::unique_ptr<TFormPrincipal> janela;
    // Openings: screen name and its parameters, in order.
    QList<QPair<QString, QVariantMap>> abertos;
    int loginUsuario = 0;
    bool loginAceito = true;
    QVariantMap retornoOrcamento;
};
