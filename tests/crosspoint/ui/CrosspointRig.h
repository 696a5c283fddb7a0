/*
 * Wires a CrosspointView to the real command chain on fakes: Link over the fake transport, wait
 * service and port list, then CommandSender and DeviceCommands. Anything the view sends therefore
 * ends up in factory.serial().writes. Tests change DeviceState and the context directly, then call
 * refresh() or a device helper, which recompute the cells and rebuild the layout at once. Input is
 * synthesised with mouse(), click() and key(), all delivered synchronously.
 */
#pragma once

// A crosspoint view on a fake link: commands end up in the serial fake's writes,
// message boxes in a fake dialog service.

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>

#include "crosspoint/SimpleCrosspointContext.h"
#include "crosspoint/ui/CrosspointView.h"
#include "i18n/Messages.h"
#include "link/CommandSender.h"
#include "link/DeviceCommands.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "support/FakeDialogService.h"
#include "support/FakeSerialPortList.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"

namespace qk::test {

struct CrosspointRig
{
    // Port 1 maps to a fake device path so the COM link can open it. The model flags make the
    // output menu offer freeze, blank and mute. The repaint timer is stopped, so a rebuild happens
    // only through refresh() or a test calling tick() by hand. 800 x 600 is the size the view may
    // grow from.
    CrosspointRig()
    {
        ports.setExplicitPaths({ { 1, QStringLiteral("/dev/fake1") } });
        link.parameters().LinkKind = QStringLiteral("com");
        link.parameters().ComPort = 1;
        link.parameters().ComBaud = QStringLiteral("9600");
        context.deviceModel.mayoutputfreeze = true;
        context.deviceModel.mayoutputblank = true;
        context.deviceModel.mayaudiomute = true;
        view.setRepaintTimerRunning(false);
        view.resize(800, 600);
    }

    // Sizes the device, computes its display cells and lays the matrix out.
    void device(int inputs, int outputs, int audio = 0)
    {
        state.ResizeDeviceState(inputs, outputs, audio);
        context.outputCount = outputs;
        refresh();
    }
    void refresh()
    {
        state.RefreshCells(true, context.admin);
        // Zeroing ChangeCount keeps a later tick() from rebuilding again on its own.
        state.ChangeCount = 0;
        view.RebuildMatrix();
    }
    // A 16-output device: wall 1 on outputs 1, 2, 5, 6 and multiviewer 4 on (outputs 13-16).
    void mv4Device(bool mvInputOn)
    {
        state.ResizeDeviceState(8, 16, 0);
        context.outputCount = 16;
        // Five walls, so that index 1 exists. Each of the four wall outputs gets the same
        // WallPlace text.
        state.Walls = QList<VideoWall>(5);
        state.Walls[1].id = 1;
        state.Walls[1].rows = 2;
        state.Walls[1].cols = 2;
        state.Walls[1].outputs = QStringLiteral("1,2,5,6");
        for (int o : { 1, 2, 5, 6 })
            state.WallPlace[o] = QStringLiteral("1,1,1");
        state.SetMvGroupValue(state.MvEnable, 13, QStringLiteral("ON"));
        state.MvInputOn = mvInputOn ? 1 : 0;
        refresh();
    }

    // Commands written to the device since the last call, without their framing.
    QStringList sent()
    {
        QStringList texts;
        for (const QByteArray &bytes : std::as_const(factory.serial().writes))
            texts.append(QString::fromLatin1(bytes).chopped(2));
        factory.serial().writes.clear();
        return texts;
    }

    int column(int input) const { return view.layout().columnOfInput(input); }
    int row(int output) const { return view.layout().rowOfOutput(output); }
    QPoint cellCentre(int input, int output) const
    {
        return view.cellRect(column(input), row(output)).center();
    }

    void mouse(QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
        Qt::KeyboardModifiers modifiers = {}, QWidget *target = nullptr)
    {
        QWidget *w = target ? target : &view;
        // A release reports no button held, while press, move and double-click report the given
        // button, as Qt does for real input. pos is in the target widget's coordinates.
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, pos, w->mapToGlobal(pos), button, held, modifiers);
        QApplication::sendEvent(w, &event);
    }
    // Press and release at the same spot. Tests that need a double-click send MouseButtonDblClick
    // themselves.
    void click(
        const QPoint &pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        mouse(QEvent::MouseButtonPress, pos, button, modifiers);
        mouse(QEvent::MouseButtonRelease, pos, button, modifiers);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {}, QWidget *target = nullptr)
    {
        // Only a press is sent, never a release.
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target ? target : &view, &press);
    }

    // Members are constructed in declaration order, and each takes references to the ones above
    // it: link to the fakes and messages, sender to link, commands to sender and state, and view
    // to most of the rest.
    FakeTransportFactory factory;
    FakeWaitService wait;
    FakeSerialPortList ports;
    Messages messages;
    DeviceState state;
    Link link { factory, wait, ports, messages };
    CommandSender sender { link, wait };
    DeviceCommands commands { sender, state };
    SimpleCrosspointContext context { messages };
    FakeDialogService dialogs;
    CrosspointView view { state, context, messages, commands, dialogs };
};

} // namespace qk::test
