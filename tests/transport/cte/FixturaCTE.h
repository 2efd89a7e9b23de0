/*
 * Sets up database rows and issuer settings for the CT-e tests, in fixture layers that build on
 * one another. BancoCTE inserts rows with plain SQL, EmissaoCTE adds the test certificate and the
 * issuer's settings, and EmissaoCTEComAutoridade puts the authority on top and inserts the
 * parties. The rows depend on each other: partes() stores the client ids in members, linha() reads
 * them for the CTE row, and filhos() hangs children under the id that linha() returned.
 */
#pragma once

// A CTE row with its parties and children on the fiscal tests' database, and the
// issuer with its certificate and the installed schemas for the builds.
#include "BancoFiscal.h"
#include "EmissorTeste.h"
#include "../AutoridadeTransporte.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "transport/cte/libCTE.h"
#include "testutil/PkiTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Appends the modulo-11 check digit to 43 digits.
inline QString chaveValida(const QString &inicio43)
{
    return inicio43 + QString::number(ZIDeDFeUtil::Modulo11(inicio43));
}

// Keys of model `modelo` of issuer 12345678000195, numbers 1.. .
inline QString chaveDe(int modelo, int numero)
{
    // The parts add up to 43 digits only with a two-digit model: 20 for state, month and CNPJ, 2
    // for the model, 3 for the series, 9 for the number and 9 for the closing form and code.
    // Number 7 is written as 000000007.
    return chaveValida(QStringLiteral("42121212345678000195") + QString::number(modelo) + QStringLiteral("001")
                       + QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + QStringLiteral("112345678"));
}

class BancoCTE : public BancoFiscal
{
protected:
    void SetUp() override
    {
        BancoFiscal::SetUp();
        ASSERT_TRUE(arquivos.isValid());
    }
    // The operation borrows the fixture's database module and settings through raw pointers, so it
    // must not outlive the test.
    TCTE cte() { return TCTE(term.dm.get(), term.config.get()); }
    TConfig &cfg() { return *term.config; }

    // A client row; its id.
    int cliente(const QString &razao, const QString &cnpj, const QString &cpf, const QString &ie,
                const QString &fone1 = QStringLiteral("4833221100"), const QString &fone2 = QString(),
                const QString &uf = QStringLiteral("PR"), int codMun = 4106902,
                const QString &municipio = QStringLiteral("CURITIBA"))
    {
        // Empty texts are bound as a default Valor and not as an empty string, which is how a
        // party comes to lack a CNPJ, CPF, IE or phone. FANTASIA is the first 20 characters of the
        // name and can end in a blank.
        executa(QStringLiteral("INSERT INTO CLIENTES (INDIEDEST, CNPJ, CPF, IE, RAZAO, FANTASIA, LOGRADOURO, NUMERO, "
                               "BAIRRO, COMPLEMENTO, COD_MUNIC, MUNICIPIO, UF, CEP, TEL1, TEL2, EMAIL, ATIVO) VALUES "
                               "(1, :CNPJ, :CPF, :IE, :RAZAO, :FANTASIA, 'RUA XV DE NOVEMBRO', '1000', 'CENTRO', "
                               "'SALA 2', :COD, :MUN, :UF, 80020310, :F1, :F2, 'contato@exemplo.com.br', TRUE)"),
                {{"CNPJ", cnpj.isEmpty() ? Valor() : Valor(cnpj)},
                 {"CPF", cpf.isEmpty() ? Valor() : Valor(cpf)},
                 {"IE", ie.isEmpty() ? Valor() : Valor(ie)},
                 {"RAZAO", razao},
                 {"FANTASIA", razao.left(20)},
                 {"COD", codMun},
                 {"MUN", municipio},
                 {"UF", uf},
                 {"F1", fone1.isEmpty() ? Valor() : Valor(fone1)},
                 {"F2", fone2.isEmpty() ? Valor() : Valor(fone2)}});
        // The insert gives no ID, so the new one is read back as the highest. That holds as long
        // as ids grow and nothing else inserts in between.
        return valor(QStringLiteral("SELECT MAX(ID) FROM CLIENTES")).asInteger();
    }

    // Four parties and another taker.
    void partes()
    {
        // linha() and filhos() read these ids from the members, so a second call would insert new
        // clients and point later rows at them.
        remetente = cliente(QStringLiteral("REMETENTE INDUSTRIA LTDA"), QStringLiteral("12345678000195"), QString(),
                            QStringLiteral("9012345679"));
        expedidor = cliente(QStringLiteral("EXPEDIDOR LOGISTICA LTDA"), QStringLiteral("98765432000198"), QString(),
                            QStringLiteral("1234567890"));
        // Identified by its CPF, reached on its second phone.
        recebedor = cliente(QStringLiteral("JOAO RECEBEDOR"), QString(), QStringLiteral("52998224725"), QString(),
                            QString(), QStringLiteral("41998887766"));
        destinatario = cliente(QStringLiteral("DESTINO COMERCIO LTDA"), QStringLiteral("45678901000175"), QString(),
                               QStringLiteral("7654321098"), QStringLiteral("1133334444"), QString(),
                               QStringLiteral("SP"), 3550308, QStringLiteral("SAO PAULO"));
        tomador = cliente(QStringLiteral("TOMADOR PAGADOR SA"), QStringLiteral("22233344000183"), QString(),
                          QStringLiteral("5566778899"), QStringLiteral("4832323232"), QString(),
                          QStringLiteral("SC"), 4205407, QStringLiteral("FLORIANOPOLIS"));
    }

    // A CTE row straight into the table (its parties from partes()); its id.
    int linha(int serie, int numero, int cst = 0, int toma = 3,
              const QDateTime &dhemi = QDateTime(QDate(2026, 12, 10), QTime(8, 0)))
    {
        // A party id still at 0 is bound as a default Valor, so leaving out partes() gives a row
        // without parties. The taker is stored whatever TOMA says. VCARGA (80000.25) and
        // VCARGAAVERB (80000) differ, so a test can tell which of them reached the document.
        executa(QStringLiteral(
                    "INSERT INTO CTE (CRT, ID_TOMADOR, ID_REMETENTE, ID_DESTINATARIO, ID_EXPEDIDOR, ID_RECEBEDOR, "
                    "SERIE, NCT, CFOP, TPCTE, INDGLOBALIZADO, TPSERV, TOMA, INDIETOMA, VTPREST, VREC, VCARGAAVERB, "
                    "DHEMI, NATOP, CST, CMUNINI, VCARGA, CMUNFIM, UFINI, UFFIM, XMUNINI, XMUNFIM, PROPRED, XOUTCAT, "
                    "RNTRC, XOBS) VALUES (1, :TOM, :REM, :DEST, :EXP, :REC, :SERIE, :NCT, 6352, 0, FALSE, 0, :TOMA, "
                    "1, 1500.5, 1500.5, 80000, :DHEMI, 'PRESTACAO DE SERVICO DE TRANSPORTE', :CST, 4106902, "
                    "80000.25, 3550308, 'PR', 'SP', 'CURITIBA', 'SAO PAULO', 'MOVEIS', 'CAIXAS', '12345678', "
                    "'ENTREGA AGENDADA')"),
                {{"TOM", tomador > 0 ? Valor(tomador) : Valor()},
                 {"REM", remetente > 0 ? Valor(remetente) : Valor()},
                 {"DEST", destinatario > 0 ? Valor(destinatario) : Valor()},
                 {"EXP", expedidor > 0 ? Valor(expedidor) : Valor()},
                 {"REC", recebedor > 0 ? Valor(recebedor) : Valor()},
                 {"SERIE", serie},
                 {"NCT", numero},
                 {"TOMA", toma},
                 {"DHEMI", dhemi},
                 {"CST", cst}});
        return valor(QStringLiteral("SELECT MAX(ID) FROM CTE")).asInteger();
    }
    // `cargas` cargo lines, `chaves` NF-e keys, two previous CT-e keys of one
    // issuer and an ICMS row under `id`.
    void filhos(int id, int cargas = 2, int chaves = 2)
    {
        // The unit runs from 0 to 4 and then starts over, and the quantity grows by one: the
        // second line has unit 1 and quantity 1251.
        for (int i = 0; i < cargas; ++i)
            executa(QStringLiteral("INSERT INTO CTE_INF_CARGA (ID_CTE, CUNID, TPMED, QCARGA) VALUES (:ID, :U, :T, :Q)"),
                    {{"ID", id}, {"U", i % 5}, {"T", QStringLiteral("PESO BRUTO %1").arg(i + 1)},
                     {"Q", Currency(1250) + Currency(i)}});
        for (int i = 0; i < chaves; ++i)
            executa(QStringLiteral("INSERT INTO CTE_CHAVES (ID_CTE, CHAVE) VALUES (:ID, :C)"),
                    {{"ID", id}, {"C", chaveDe(55, i + 1)}});
        // These rows take the id in expedidor as their issuer, so partes() has to run first.
        for (int i = 0; i < 2; ++i)
            executa(QStringLiteral("INSERT INTO CTE_CHAVES_ANT_CTE (ID_CTE, ID_EMISSOR, CHAVE) VALUES (:ID, :E, :C)"),
                    {{"ID", id}, {"E", expedidor}, {"C", chaveDe(57, 100 + i)}});
        // One row carries the values for several situations, and the CST of the CTE row decides
        // which are used. The amounts agree with their rates: 12 % of 1500.50 is 180.06, and 7 %
        // of 1200.40 is 84.03 after rounding.
        executa(QStringLiteral("INSERT INTO CTE_ICMS (ID_CTE, VBC, PICMS, VICMS, PREDBC, VCRED, PREDBCOUTRAUF, "
                               "VBCOUTRAUF, PICMSOUTRAUF, VICMSOUTRAUF) VALUES (:ID, 1500.5, 12, 180.06, 10, 5.5, 20, "
                               "1200.4, 7, 84.03)"),
                {{"ID", id}});
    }
    int conta(const QString &sql, int id) { return valor(sql, {{"ID", id}}).asInteger(); }

    // For a look from outside: with TROVEX_CTE_EXAME naming a folder, the file is
    // written there.
    static void guardaParaExame(const QString &nome, const QByteArray &conteudo)
    {
        const QString pasta = qEnvironmentVariable("TROVEX_CTE_EXAME");
        if (pasta.isEmpty())
            return;
        QFile f(QDir(pasta).filePath(nome));
        if (f.open(QIODevice::WriteOnly))
            f.write(conteudo);
    }

    // The same for the database: let go of and copied there as "cte.fdb".
    void guardaBancoParaExame()
    {
        const QString pasta = qEnvironmentVariable("TROVEX_CTE_EXAME");
        if (pasta.isEmpty())
            return;
        // The connection is given up before the file is copied, and the old copy is removed
        // because QFile::copy does not overwrite.
        term.dm->Desconecta();
        QFile::remove(QDir(pasta).filePath(QStringLiteral("cte.fdb")));
        QFile::copy(term.pasta.filePath(QStringLiteral("db.fdb")), QDir(pasta).filePath(QStringLiteral("cte.fdb")));
    }

    // Client ids from partes(); 0 means not inserted yet.
    int remetente = 0, expedidor = 0, recebedor = 0, destinatario = 0, tomador = 0;
    QTemporaryDir arquivos;
};

// The same with the issuer of the fiscal tests set up to sign.
class EmissaoCTE : public BancoCTE
{
protected:
    void SetUp() override
    {
        BancoCTE::SetUp();
        // An empty folder means the test certificates are not there; the issuer is then left
        // unconfigured and the reason is shown.
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        ConfiguraEmissorTeste(cfg(), arquivos.path());
    }
};

// The same against the CT-e authority over TLS, with the parties.
class EmissaoCTEComAutoridade : public AutoridadeTransporte::ComAutoridadeCTe<EmissaoCTE>
{
protected:
    void SetUp() override
    {
        ComAutoridadeCTe::SetUp();
        // A failed ASSERT in the base only leaves the base's SetUp, so the failure has to be asked
        // for here before more rows are inserted.
        if (HasFatalFailure())
            return;
        partes();
    }
};

} // namespace
