#include "platform/sql/FbValidacao.h"

#include "platform/sql/FbConexao.h"
#include "platform/sql/FbInterno.h"
#include "platform/sql/FbQuery.h"

#include "platform/core/Win1252.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

using FbInterno::Status;

TFbValidacao::TFbValidacao(Acesso acesso)
    : m_acesso(std::move(acesso))
{
}

QString TFbValidacao::semHora(const QString &linha)
{
    static const QRegularExpression hora(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2}\\.\\d+ ?"));
    QString s = linha;
    s.remove(hora);
    return s.trimmed();
}

void TFbValidacao::Linhas::recebe(const QByteArray &pedaco)
{
    m_resto += pedaco;
    qsizetype inicio = 0;
    for (qsizetype fim = m_resto.indexOf('\n'); fim >= 0; fim = m_resto.indexOf('\n', inicio)) {
        acrescenta(m_resto.mid(inicio, fim - inicio));
        inicio = fim + 1;
    }
    m_resto.remove(0, inicio);
}

void TFbValidacao::Linhas::termina(bool concluida)
{
    if (concluida)
        acrescenta(m_resto);
    m_resto.clear();
}

void TFbValidacao::Linhas::acrescenta(const QByteArray &linha)
{
    const QString l = semHora(Win1252::decode(linha));
    if (!l.isEmpty())
        m_linhas << l;
}

namespace {

// The user tables of the database, read on an attachment of its own.
QStringList tabelasDoBanco(const TFbValidacao::Acesso &a)
{
    TFbConexao c;
    TFbTransacao t(&c);
    c.setHost(a.host);
    c.setPorta(a.porta);
    c.setUsuario(a.usuario);
    c.setSenha(a.senha);
    c.setBanco(a.banco);
    t.parametros() = QStringList{QStringLiteral("isc_tpb_read_committed"), QStringLiteral("isc_tpb_rec_version"),
                                 QStringLiteral("isc_tpb_read"), QStringLiteral("isc_tpb_nowait")};
    TFbQuery q(&c);
    q.setSQL(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS NOME FROM RDB$RELATIONS "
                            "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                            "AND COALESCE(RDB$RELATION_TYPE, 0) = 0 ORDER BY 1"));
    q.abre();
    QStringList nomes;
    for (int i = 0; i < q.quantidade(); ++i) {
        q.setPosicao(i);
        nomes << q.campo(QStringLiteral("NOME")).asString();
    }
    q.fecha();
    t.rollback();
    c.desconecta();
    return nomes;
}

unsigned short le16(const unsigned char *p)
{
    return static_cast<unsigned short>(p[0] | (p[1] << 8));
}

} // namespace

TFbValidacao::Saida TFbValidacao::executa(const std::atomic_bool *cancelar) const
{
    Saida saida;
    // An attachment first: a file that is not a database, or that the engine
    // cannot open, fails here with the engine's own words.
    saida.tabelas = tabelasDoBanco(m_acesso);

    const bool embarcado = m_acesso.host.trimmed().isEmpty();
    const QByteArray anexo = FbInterno::blocoParametros(Firebird::IXpbBuilder::SPB_ATTACH, [&](auto *b, auto *st) {
        if (!m_acesso.usuario.isEmpty())
            b->insertString(st, isc_spb_user_name, m_acesso.usuario.toUtf8().constData());
        if (!embarcado && !m_acesso.senha.isEmpty())
            b->insertString(st, isc_spb_password, m_acesso.senha.toUtf8().constData());
        b->insertString(st, isc_spb_config, embarcado ? "Providers=Engine12" : "Providers=Remote");
    });
    QString servico = QStringLiteral("service_mgr");
    if (!embarcado)
        servico = m_acesso.host.trimmed() + (m_acesso.porta > 0 ? QLatin1Char('/') + QString::number(m_acesso.porta)
                                                                  : QString())
                  + QStringLiteral(":service_mgr");
    const QByteArray inicio = FbInterno::blocoParametros(Firebird::IXpbBuilder::SPB_START, [&](auto *b, auto *st) {
        b->insertTag(st, isc_action_svc_validate);
        b->insertString(st, isc_spb_dbname, m_acesso.banco.toUtf8().constData());
        b->insertInt(st, isc_spb_val_lock_timeout, esperaTabelaSeg);
    });

    Firebird::IService *svc = nullptr;
    try {
        Status st;
        Firebird::IProvider *prov = FbInterno::master()->getDispatcher();
        try {
            svc = prov->attachServiceManager(&st, servico.toUtf8().constData(), unsigned(anexo.size()),
                                             reinterpret_cast<const unsigned char *>(anexo.constData()));
        } catch (...) {
            prov->release();
            throw;
        }
        prov->release();
        svc->start(&st, unsigned(inicio.size()), reinterpret_cast<const unsigned char *>(inicio.constData()));

        // The text as it comes, waiting at most a second for it, so that a
        // request to stop is seen in time. Each answer is what the engine had
        // written by then, line ends kept, and the lines are put together from
        // the pieces (the engine's one-line answer hands out part of a line
        // when its wait runs out, and turns each line's end into a blank).
        const unsigned char envio[] = {isc_info_svc_timeout, 4, 0, 1, 0, 0, 0};
        const unsigned char pedido[] = {isc_info_svc_to_eof};
        std::vector<unsigned char> buf(size_t(std::clamp(tamanhoResposta, 16, 65535)));
        Linhas linhas;
        while (true) {
            if (cancelar && cancelar->load()) {
                saida.cancelada = true;
                break;
            }
            // Sent: the time-out item, its 2-byte length, its 4-byte value.
            svc->query(&st, sizeof envio, envio, sizeof pedido, pedido, unsigned(buf.size()), buf.data());
            bool tempo = false, texto = false, fim = false;
            const unsigned char *p = buf.data();
            const unsigned char *const f = buf.data() + buf.size();
            while (p < f && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item == isc_info_svc_to_eof) {
                    if (f - p < 2)
                        throw ErroBanco(QStringLiteral("Resposta ilegível do serviço de validação."));
                    const unsigned short n = le16(p);
                    p += 2;
                    if (f - p < n)
                        throw ErroBanco(QStringLiteral("Resposta ilegível do serviço de validação."));
                    if (n > 0) {
                        texto = true;
                        linhas.recebe(QByteArray(reinterpret_cast<const char *>(p), n));
                    }
                    p += n;
                } else if (item == isc_info_svc_timeout) {
                    tempo = true;
                } else if (item == isc_info_truncated || item == isc_info_data_not_ready) {
                    texto = true; // more to come
                } else {
                    throw ErroBanco(QStringLiteral("Resposta ilegível do serviço de validação."));
                }
            }
            if (p < f && *p == isc_info_end && !texto && !tempo)
                fim = true;
            if (fim) {
                saida.concluida = true;
                break;
            }
        }
        linhas.termina(saida.concluida);
        saida.linhas = linhas.linhas();
        // Letting go of the service while it still runs makes the engine drop
        // the rest of its text; the run itself ends with the engine's shutdown.
        svc->detach(&st);
        svc->release();
        svc = nullptr;
    } catch (const Firebird::FbException &e) {
        if (svc)
            svc->release();
        throw FbInterno::erro(e);
    }
    return saida;
}

TFbValidacao::Analise TFbValidacao::analisa(const Saida &saida)
{
    Analise a;
    QStringList duvidas;
    // "Relation 128 (NAME)" opens a table, "Relation 128 (NAME) is ok" closes a
    // sound one, "Relation 128 (NAME) : 2 ERRORS found" a damaged one.
    static const QRegularExpression abre(QStringLiteral("^Relation (\\d+) \\(([^)]*)\\)$"));
    static const QRegularExpression ok(QStringLiteral("^Relation (\\d+) \\(([^)]*)\\) is ok$"));
    static const QRegularExpression erros(QStringLiteral("^Relation (\\d+) \\(([^)]*)\\) ?: ?(\\d+) ERRORS found$"));
    static const QRegularExpression progresso(QStringLiteral("^process pointer page +\\d+ of +\\d+$"));
    static const QRegularExpression indice(QStringLiteral("^Index (\\d+) \\(([^)]*)\\)$"));
    QSet<QString> sas; // the tables found sound
    QString aberta;
    bool comecou = false, terminou = false;
    for (const QString &l : saida.linhas) {
        QRegularExpressionMatch m;
        if (l == QLatin1String("Validation started")) {
            comecou = true;
        } else if (l == QLatin1String("Validation finished")) {
            terminou = true;
            if (!aberta.isEmpty())
                duvidas << QStringLiteral("A tabela %1 não foi verificada até o fim.").arg(aberta);
            aberta.clear();
        } else if ((m = ok.match(l)).hasMatch()) {
            if (m.captured(2) != aberta)
                duvidas << l;
            else
                sas.insert(aberta);
            aberta.clear();
        } else if ((m = erros.match(l)).hasMatch()) {
            a.achados << l;
            aberta.clear();
        } else if ((m = abre.match(l)).hasMatch()) {
            if (!aberta.isEmpty())
                duvidas << QStringLiteral("A tabela %1 não foi verificada até o fim.").arg(aberta);
            aberta = m.captured(2);
        } else if (progresso.match(l).hasMatch() || indice.match(l).hasMatch()) {
            // the walk going on
        } else if (l.startsWith(QLatin1String("Error"), Qt::CaseInsensitive)
                   || l.startsWith(QLatin1String("Warning"), Qt::CaseInsensitive)
                   || l.contains(QLatin1String("corrupt"), Qt::CaseInsensitive)) {
            a.achados << l;
        } else {
            // A table skipped (its lock not had in time), or anything else a
            // sound run does not write: the database is not shown to be sound.
            duvidas << l;
        }
    }
    if (!a.achados.isEmpty()) {
        a.estado = Estado::Danificado;
        return a;
    }
    if (saida.cancelada)
        duvidas << QStringLiteral("A verificação foi interrompida.");
    else if (!saida.concluida || !comecou || !terminou)
        duvidas << QStringLiteral("A verificação não chegou ao fim.");
    for (const QString &t : saida.tabelas)
        if (!sas.contains(t))
            duvidas << QStringLiteral("A tabela %1 não foi verificada.").arg(t);
    if (saida.tabelas.isEmpty())
        duvidas << QStringLiteral("O banco de dados não lista nenhuma tabela.");
    duvidas.removeDuplicates();
    if (duvidas.isEmpty()) {
        a.estado = Estado::Integro;
    } else {
        a.estado = Estado::Inconclusivo;
        a.achados = duvidas;
    }
    return a;
}
