#pragma once

// What the components of the document families share on top of the framework's
// component, written once: the type of their configuration, the status of what
// they are doing, their namespace, how a failed service is reported, the size rule
// of a batch and the protocol query of a key or of the loaded documents. A family's
// component derives from TZIDeComponenteFamilia with its configuration Conf, its
// statuses at rest (kOcioso) and while a message is sent (kEmail; the rest status
// when the family shows nothing then), and its namespace (kNamespace, the address of
// the text).

#include "dfe/ZIDeDFe.h"

#include <QString>

#include <cstdint>

// What the NF-e's or the CT-e's component is doing: the numbers their services store,
// one list for both families (the MDF-e numbers its own). Each family knows the list by
// its own name and its own names of the values, which follow the shared ones.
enum class TStatusDFe : uint8_t {
    stIdle = 0,
    stStatusServico = 1,
    stRecepcao = 2,
    stRetRecepcao = 3,
    stConsulta = 4,
    stInutilizacao = 6,
    stRecibo = 7,
    stCadastro = 8,
    stEmail = 9,
    stEvento = 11,
    // The CT-e's distribution.
    stCTeDistDFeInt = 12,
    // The NF-e's own services.
    stAdmCSCNFCe = 14,
    stDistDFeInt = 15,
    stEnvioWebService = 16,

    // The names the NF-e gives them.
    stNFeStatusServico = stStatusServico,
    stNFeRecepcao = stRecepcao,
    stNFeRetRecepcao = stRetRecepcao,
    stNFeConsulta = stConsulta,
    stNFeInutilizacao = stInutilizacao,
    stNFeRecibo = stRecibo,
    stNFeCadastro = stCadastro,
    stNFeEmail = stEmail,
    stNFeEvento = stEvento,
    // The names the CT-e gives them.
    stCTeIdle = stIdle,
    stCTeStatusServico = stStatusServico,
    stCTeRecepcao = stRecepcao,
    stCTeRetRecepcao = stRetRecepcao,
    stCTeConsulta = stConsulta,
    stCTeInutilizacao = stInutilizacao,
    stCTeRecibo = stRecibo,
    stCTeCadastro = stCadastro,
    stCTeEmail = stEmail,
    stCTeEvento = stEvento,
};

template <class Conf, auto kOcioso, auto kEmail, const QString *kNamespace>
class TZIDeComponenteFamilia : public TZIDeDFe
{
public:
    using StatusDaFamilia = decltype(kOcioso);

    Conf &Configuracoes() const { return static_cast<Conf &>(TZIDeDFe::Configuracoes()); }

    StatusDaFamilia Status() const { return static_cast<StatusDaFamilia>(CodigoStatus()); }
    // Fires OnStatusChange only when the value changes.
    void SetStatus(StatusDaFamilia v) { DefinirCodigoStatus(static_cast<uint8_t>(v)); }

    QString ObterNamespaceURI() const override { return *kNamespace; }

protected:
    // Runs a web service; one that fails goes to LevantarErro with the service's
    // message (which may raise) and gives false.
    template <class Servico>
    bool ExecutarServico(Servico &servico)
    {
        if (servico.Executar())
            return true;
        LevantarErro(servico.Msg);
        return false;
    }

    // The size rule of a batch of `quantidade` documents: none goes to LevantarErro
    // with `nenhum`, more than `maximo` with `excesso` and the quantity; both give
    // false.
    bool ConferirLote(int quantidade, int maximo, const QString &nenhum, const QString &excesso)
    {
        // A failure the log handler takes as handled still stops the operation.
        if (quantidade <= 0) {
            LevantarErro(nenhum);
            return false;
        }
        if (quantidade > maximo) {
            LevantarErro(excesso + QString::number(quantidade));
            return false;
        }
        return true;
    }

    // The protocol query of one key (the loaded documents dropped first), or of every
    // loaded document, each through `consultar(chave)`. With neither, LevantarErro with
    // `nenhum` and false; otherwise true.
    template <class Lista, class Consultar>
    bool ConsultarChaveOuLista(Lista &lista, const QString &chave, const QString &nenhum, Consultar consultar)
    {
        const QString semEspacos = chave.trimmed();
        if (lista.Count() == 0 && semEspacos.isEmpty()) {
            LevantarErro(nenhum);
            return false;
        }
        if (!semEspacos.isEmpty()) {
            lista.Clear();
            consultar(semEspacos);
        } else {
            for (int i = 0; i < lista.Count(); ++i)
                consultar(lista.Items(i)->NumID());
        }
        return true;
    }

    void StatusEnviandoEmail(bool enviando) override
    {
        if constexpr (kEmail != kOcioso)
            SetStatus(enviando ? kEmail : kOcioso);
    }
};
