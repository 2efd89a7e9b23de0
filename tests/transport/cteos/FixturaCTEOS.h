#pragma once

// CTEOS rows and their takers on the fiscal tests' database, and the issuer with its
// certificate and the installed schemas for the builds.
#include "BancoFiscal.h"
#include "EmissorTeste.h"
#include "../AutoridadeTransporte.h"

#include "peers/AutoridadeCTe.h"
#include "peers/SefazFalsa.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"
#include "testutil/pdf/ImpressaoGravada.h"
#include "transport/cteos/libCTEOS.h"

#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class BancoCTEOS : public BancoFiscal
{
protected:
    void SetUp() override
    {
        BancoFiscal::SetUp();
        ASSERT_TRUE(arquivos.isValid());
    }
    TCTEOS cteos() { return TCTEOS(term.dm.get(), term.config.get()); }
    TConfig &cfg() { return *term.config; }

    // A client row of IE indicator `indIE`; its id.
    int cliente(const QString &razao, const QString &cnpj, const QString &cpf, const QString &ie, int indIE = 1,
                const QString &fone1 = QStringLiteral("4833221100"), const QString &fone2 = QString())
    {
        executa(QStringLiteral("INSERT INTO CLIENTES (INDIEDEST, CNPJ, CPF, IE, RAZAO, FANTASIA, LOGRADOURO, NUMERO, "
                               "BAIRRO, COMPLEMENTO, COD_MUNIC, MUNICIPIO, UF, CEP, TEL1, TEL2, EMAIL, ATIVO) VALUES "
                               "(:IND, :CNPJ, :CPF, :IE, :RAZAO, :FANTASIA, 'RUA XV DE NOVEMBRO', '1000', 'CENTRO', "
                               "'SALA 2', 4106902, 'CURITIBA', 'PR', 80020310, :F1, :F2, 'viagens@exemplo.com.br', "
                               "TRUE)"),
                {{"IND", indIE},
                 {"CNPJ", cnpj.isEmpty() ? Valor() : Valor(cnpj)},
                 {"CPF", cpf.isEmpty() ? Valor() : Valor(cpf)},
                 {"IE", ie.isEmpty() ? Valor() : Valor(ie)},
                 {"RAZAO", razao},
                 {"FANTASIA", razao.left(20)},
                 {"F1", fone1.isEmpty() ? Valor() : Valor(fone1)},
                 {"F2", fone2.isEmpty() ? Valor() : Valor(fone2)}});
        return valor(QStringLiteral("SELECT MAX(ID) FROM CLIENTES")).asInteger();
    }
    int tomadorPadrao()
    {
        return cliente(QStringLiteral("EXCURSOES SERRA AZUL LTDA"), QStringLiteral("22233344000183"), QString(),
                       QStringLiteral("5566778899"));
    }

    struct Linha {
        int serie = 1, numero = 1;
        int tomador = 0;
        int tpserv = 6;
        int cst = 40;
        QString uffim = QStringLiteral("SP");
        QString taf = QStringLiteral("123456789012");
        QString nroReg;
        QDateTime dhviagem = QDateTime(QDate(2099, 1, 10), QTime(7, 30));
        QDateTime dhemi = QDateTime(QDate(2026, 12, 10), QTime(8, 0));
        QString placa = QStringLiteral("ABC1D23");
        Valor cstat = Valor(0);
        Currency vtprest = Currency(2500);
    };
    // A CTEOS row straight into the table; its id.
    int linha(const Linha &l)
    {
        executa(QStringLiteral(
                    "INSERT INTO CTEOS (CRT, ID_TOMADOR, SERIE, NCT, CFOP, TPCTE, TPSERV, VTPREST, VREC, DHEMI, "
                    "DHVIAGEM, NATOP, CST, CMUNINI, CMUNFIM, UFINI, UFFIM, XMUNINI, XMUNFIM, CSTAT, TAF, VEIC_PLACA, "
                    "VEIC_UF, VEIC_RENAVAM, CPLXOBX, XDESCRSERV, NROREGESTADUAL) VALUES (1, :TOM, :SERIE, :NCT, 6353, "
                    "0, :TPSERV, :V, :V, :DHEMI, :DHV, 'TRANSPORTE DE PASSAGEIROS', :CST, 4106902, 3550308, 'PR', "
                    ":UFFIM, 'CURITIBA', 'SAO PAULO', :CSTAT, :TAF, :PLACA, 'PR', '12345678901', 'SAIDA AS 7H|RETORNO "
                    "AS 22H', 'EXCURSAO ESCOLAR', :NRO)"),
                {{"TOM", l.tomador > 0 ? Valor(l.tomador) : Valor()},
                 {"SERIE", l.serie},
                 {"NCT", l.numero},
                 {"TPSERV", l.tpserv},
                 {"V", l.vtprest},
                 {"DHEMI", l.dhemi},
                 {"DHV", l.dhviagem},
                 {"CST", l.cst},
                 {"UFFIM", l.uffim},
                 {"CSTAT", l.cstat},
                 {"TAF", l.taf.isEmpty() ? Valor() : Valor(l.taf)},
                 {"PLACA", l.placa},
                 {"NRO", l.nroReg.isEmpty() ? Valor() : Valor(l.nroReg)}});
        return valor(QStringLiteral("SELECT MAX(ID) FROM CTEOS")).asInteger();
    }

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

    QTemporaryDir arquivos;
};

// The same with the issuer of the fiscal tests set up to sign.
class EmissaoCTEOS : public BancoCTEOS
{
protected:
    void SetUp() override
    {
        BancoCTEOS::SetUp();
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        ConfiguraEmissorTeste(cfg(), arquivos.path());
    }
};

// The same against the CT-e authority over TLS, with a taker.
class EmissaoCTEOSComAutoridade : public AutoridadeTransporte::ComAutoridadeCTe<EmissaoCTEOS>
{
protected:
    void SetUp() override
    {
        ComAutoridadeCTe::SetUp();
        if (HasFatalFailure())
            return;
        tomador = tomadorPadrao();
    }

    // A CT-e OS of the taker, number `numero`, sent to the authority and authorised:
    // its id in `id`, its key in `chave`; the sending's requests and printouts then
    // forgotten.
    void autorizado(int numero, int &id, QString &chave)
    {
        Linha l;
        l.tomador = tomador;
        l.numero = numero;
        id = linha(l);
        cteos().Transmitir(id);
        chave = valor(QStringLiteral("SELECT CHAVE FROM CTEOS WHERE ID = :ID"), {{"ID", id}}).asString();
        ASSERT_EQ(valor(QStringLiteral("SELECT CSTAT FROM CTEOS WHERE ID = :ID"), {{"ID", id}}).asInteger(), 100);
        saida.pedidos.clear();
        sefaz->limpa();
    }

    int tomador = 0;
};

} // namespace
