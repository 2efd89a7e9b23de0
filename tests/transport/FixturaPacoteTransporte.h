#pragma once

// What the package and e-mail tests of the two CT-e families share, over that
// family's issuing fixture: the accountant's peers up, the parties keeping their
// names, a stopped clock, the processed envelope of a stored document, and the
// checks of the archive, the month's record and the taker's mail.
#include "ConteudoZip.h"
#include "PacoteContador.h"

#include "platform/gui/Dialogos.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

// What the package and e-mail tests of a transport family share, over that family's
// issuing fixture `Emissao` (a BancoFiscal with `cfg()`): the peers up, the parties
// keeping their names (no test-environment stamp), a clock that stops at 12/12/2026,
// and the checks of the month's record and of what must not have gone out.
template <class Emissao>
class FixturaPacote : public Emissao
{
protected:
    void SetUp() override
    {
        Emissao::SetUp();
        if (this->HasFatalFailure())
            return;
        ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString();
        ConfiguraPeersPacote(this->cfg(), tls, smtp, apiFalsa);
        this->cfg().setNF_AmbienteProducao(true);
    }
    void TearDown() override
    {
        DesfazPeersPacote();
        Emissao::TearDown();
    }

    // `c` with today at 12/12/2026 and its pauses only counted.
    template <class Servico>
    Servico comRelogio(Servico c)
    {
        c.Agora = [] { return QDateTime(QDate(2026, 12, 12), QTime(10, 0)); };
        c.Aguardar = [this](int ms) { pausas << ms; };
        return c;
    }
    static QDateTime em(int dia, int mes = 11) { return QDateTime(QDate(2026, mes, dia), QTime(9, 30)); }

    // The processed envelope `raiz` of the signed document `assinado` (from its tag
    // `documento` on), with the authority's answer for key `chave` and status `cstat`.
    static QString processado(const QString &raiz, const QString &documento, const QString &assinado,
                              const QString &chave, const char *protocolo, int cstat)
    {
        return QStringLiteral("<%1 xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">").arg(raiz)
               + assinado.mid(assinado.indexOf(QLatin1Char('<') + documento))
               + QStringLiteral("<protCTe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>PR-1</verAplic><chCTe>")
               + chave + QStringLiteral("</chCTe><dhRecbto>2026-11-30T10:15:00-03:00</dhRecbto><nProt>")
               + QLatin1String(protocolo)
               + QStringLiteral("</nProt><digVal>QUJDREVGR0hJSktMTU5PUFFSU1RVVlc=</digVal><cStat>")
               + QString::number(cstat)
               + QStringLiteral("</cStat><xMotivo>Motivo</xMotivo></infProt></protCTe></%1>").arg(raiz);
    }

    // The month's archive of family `sigla` ("CTE", "CTEOS").
    QString arquivoDoMes(const char *sigla, const char *mes) const
    {
        return QDir(this->term.pasta.path())
            .filePath(QStringLiteral("xmls_env_contab/Xml_%1_%2.zip").arg(QLatin1String(sigla), QLatin1String(mes)));
    }
    QStringList pastasTemporarias() const
    {
        return QDir(this->term.pasta.path())
            .entryList({QStringLiteral("temp_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // Files of an earlier run, named `nomes`, in the program folder's `pasta`.
    void arquivosVelhos(const QString &pasta, const QStringList &nomes, const QByteArray &conteudo)
    {
        ASSERT_TRUE(QDir(this->term.pasta.path()).mkpath(pasta));
        for (const QString &nome : nomes) {
            QFile f(QDir(this->term.pasta.path()).filePath(pasta + QLatin1Char('/') + nome));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(conteudo);
        }
    }
    // The archive `zip`, kept for a look as `exame`, by the names of its files.
    QMap<QString, QByteArray> conteudoPorNome(const QString &zip, const QString &exame)
    {
        QMap<QString, QByteArray> porNome;
        QFile arquivo(zip);
        EXPECT_TRUE(arquivo.open(QIODevice::ReadOnly)) << zip.toStdString();
        this->guardaParaExame(exame, arquivo.readAll());
        for (const auto &[nome, dados] : conteudoZip(zip))
            porNome.insert(nome, dados);
        return porNome;
    }
    // The summary `csv`, CRLF-ended, line by line as `esperado`.
    static void confereResumo(const QByteArray &csv, const QStringList &esperado)
    {
        const QStringList linhas = QString::fromUtf8(csv).split(QStringLiteral("\r\n"));
        ASSERT_EQ(linhas.size(), esperado.size() + 1);
        for (int i = 0; i < esperado.size(); ++i)
            EXPECT_EQ(linhas.at(i), esperado.at(i)) << "linha " << i + 1;
        EXPECT_EQ(linhas.last(), QString());
    }
    int linhasRegistro() { return this->valor(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_XML")).asInteger(); }
    static QString lerArquivo(const QString &caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<ausente>");
    }
    // The month recorded once, for `modelo`, with or without files, and posted.
    void confereRegistro(int modelo, bool possui)
    {
        EXPECT_EQ(linhasRegistro(), 1);
        EXPECT_EQ(this->valor(QStringLiteral("SELECT MODELO FROM RELATORIO_XML")).asInteger(), modelo);
        EXPECT_EQ(this->valor(QStringLiteral("SELECT POSSUI FROM RELATORIO_XML")).asBoolean(), possui);
        EXPECT_TRUE(this->valor(QStringLiteral("SELECT ENVIADO FROM RELATORIO_XML")).asBoolean());
        ASSERT_FALSE(apiFalsa.requisicoes().isEmpty());
        const auto post = apiFalsa.requisicoes().last();
        EXPECT_EQ(post.caminho, RotaRelatorioXML);
        const QJsonObject corpo = QJsonDocument::fromJson(post.corpo).object();
        EXPECT_EQ(corpo.value("modelo").toInt(), modelo);
        EXPECT_EQ(corpo.value("emitido").toBool(), possui);
    }
    // Nothing went out and nothing was kept.
    void nadaEnviado()
    {
        EXPECT_TRUE(smtp.mensagens().isEmpty());
        EXPECT_EQ(linhasRegistro(), 0);
        EXPECT_TRUE(apiFalsa.requisicoes().isEmpty());
        EXPECT_TRUE(pastasTemporarias().isEmpty()) << pastasTemporarias().join(QLatin1Char(' ')).toStdString();
    }
    // The month's package run by `envia` with the operator there: told as sent for
    // family `sigla` ("CTE", "CTEOS") after pauses of three seconds, its steps
    // reported to `base` in order.
    void confereEnvioDoMes(const BaseDoTeste &base, const char *sigla, const std::function<int()> &envia)
    {
        const QString familia = QLatin1String(sigla);
        this->roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XMLs %1 enviados com sucesso!").arg(familia));
        EXPECT_EQ(envia(), 0);
        EXPECT_TRUE(this->roteiro->cumprido());
        EXPECT_FALSE(pausas.isEmpty());
        EXPECT_TRUE(std::all_of(pausas.begin(), pausas.end(), [](int ms) { return ms == 3000; }));
        EXPECT_EQ(base.textos(7), (QStringList{QStringLiteral("Definindo Locais..."),
                                               QStringLiteral("Exportando XMLs dos %1s...").arg(familia),
                                               QStringLiteral("Gerando Relatório..."),
                                               QStringLiteral("Compactando Arquivos..."),
                                               QStringLiteral("Apagando Pasta temporária..."),
                                               QStringLiteral("Enviando email..."),
                                               QStringLiteral("Email enviado com sucesso!!!")}));
        EXPECT_TRUE(base.textos(100).contains(QStringLiteral("Compactando Arquivos...")));
    }
    // The summary alone, written by `exporta` into the folder it is given, is the
    // file "Relatorio_<sigla>_202611.csv" with the lines `esperado`.
    static void confereResumoAvulso(const char *sigla, const std::function<QString(const QString &)> &exporta,
                                    const QStringList &esperado)
    {
        QTemporaryDir d;
        ASSERT_TRUE(d.isValid());
        const QString resumo = exporta(d.path());
        EXPECT_EQ(resumo, d.filePath(QStringLiteral("Relatorio_%1_202611.csv").arg(QLatin1String(sigla))));
        EXPECT_EQ(lerArquivo(resumo), esperado.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
    // A package whose archive cannot be written (a folder in its place), run by
    // `envia`: told with `aviso` after three tries, nothing sent or recorded.
    void confereSemCompactar(const QString &aviso, const std::function<int()> &envia)
    {
        BaseDoTeste base;
        this->roteiro->espera(Dialogos::Tipo::Aviso, aviso);
        EXPECT_EQ(envia(), 0);
        EXPECT_TRUE(this->roteiro->cumprido());
        const QStringList textos = base.textos(7);
        EXPECT_TRUE(textos.contains(QStringLiteral("Tentativa: 2")));
        EXPECT_TRUE(textos.contains(QStringLiteral("Tentativa: 3")));
        EXPECT_FALSE(textos.contains(QStringLiteral("Enviando email...")));
        nadaEnviado();
    }
    // The two attachments of the taker's mail `m`: the DACTE under its PDF name for
    // `chave`, then the XML; the PDF and the XML's text (none when they are not two).
    static std::optional<std::pair<QByteArray, QString>> anexosAoTomador(const QJsonObject &m, const QString &chave)
    {
        const QJsonArray anexos = m.value("attachments").toArray();
        EXPECT_EQ(anexos.size(), 2);
        if (anexos.size() != 2)
            return std::nullopt;
        EXPECT_EQ(anexos[0].toObject().value("filename").toString(), chave + QStringLiteral("-cte.pdf"));
        const QByteArray pdf = QByteArray::fromBase64(anexos[0].toObject().value("data").toString().toLatin1());
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        EXPECT_EQ(anexos[1].toObject().value("filename").toString(), chave + QStringLiteral(".xml"));
        return std::pair{pdf, QString::fromUtf8(QByteArray::fromBase64(anexos[1].toObject().value("data").toString().toLatin1()))};
    }
    // After a first mail to the taker: the taker answered with the company's own
    // address gets one mail, to the company; a closed dialog sends nothing; a taker
    // whose address becomes `semEmail` is not asked, the company alone. `envia` sends
    // again; the package's folder `pasta` is all that is left.
    void confereDestinosDoTomador(const std::function<void()> &envia, int tomador, const Valor &semEmail,
                                  const QString &pasta)
    {
        this->roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite o email do tomador"), true,
                              QStringLiteral("LOJA@loja.test"));
        this->roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Email enviado com sucesso!"));
        envia();
        EXPECT_TRUE(this->roteiro->cumprido());
        auto mensagens = smtp.mensagens();
        ASSERT_EQ(mensagens.size(), 2);
        EXPECT_EQ(mensagens.last().value("rcpt_tos").toArray(), QJsonArray({QStringLiteral("loja@loja.test")}));

        this->roteiro->espera(Dialogos::Tipo::EntradaTexto, QStringLiteral("Digite o email do tomador"), false);
        envia();
        EXPECT_TRUE(this->roteiro->cumprido());
        EXPECT_EQ(smtp.mensagens().size(), 2);

        this->executa(QStringLiteral("UPDATE CLIENTES SET EMAIL = :E WHERE ID = :ID"), {{"E", semEmail}, {"ID", tomador}});
        this->roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Email enviado com sucesso!"));
        envia();
        EXPECT_TRUE(this->roteiro->cumprido());
        mensagens = smtp.mensagens();
        ASSERT_EQ(mensagens.size(), 3);
        EXPECT_EQ(mensagens.last().value("rcpt_tos").toArray(), QJsonArray({QStringLiteral("loja@loja.test")}));
        EXPECT_EQ(pastasTemporarias(), QStringList{pasta});
    }

    // Only an authorised document of the family (`plural`: "CTEs", "CTEOSs") goes to
    // its taker: a row `guarda` stores with another status, and one `semDocumento`
    // makes without its document, sent by `envia`, are each told; nothing goes out.
    void confereSoAutorizadoVaiAoTomador(const char *plural, const std::function<int(int cstat)> &guarda,
                                         const std::function<int()> &semDocumento,
                                         const std::function<void(int id)> &envia)
    {
        for (const int cstat : {101, 204, 0}) {
            SCOPED_TRACE(cstat);
            const int id = guarda(cstat);
            this->roteiro->espera(Dialogos::Tipo::Aviso,
                                  QStringLiteral("Só é permitido o envio de %1 autorizadas!").arg(QLatin1String(plural)));
            envia(id);
            EXPECT_TRUE(this->roteiro->cumprido());
        }
        const int id = semDocumento();
        this->roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("XML não encontrado!"));
        envia(id);
        EXPECT_TRUE(this->roteiro->cumprido());
        EXPECT_TRUE(smtp.mensagens().isEmpty());
        EXPECT_TRUE(pastasTemporarias().isEmpty());
    }

    const TlsLocal &tls = TlsLocal::compartilhado();
    SmtpTeste smtp{tls, QStringLiteral("envio@trovex.test"), QStringLiteral("senha-da-conta")};
    ApiFalsa apiFalsa{tls};
    QList<int> pausas;
};
