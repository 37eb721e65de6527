#include "OwnedDialog.h"

#include "DialogHost.h"
#include "X11Windows.h"

#include <utility>

namespace tavir
{
OwnedDialog::OwnedDialog(juce::Component& dialogToUse, juce::Component* ownerToUse)
    : owner(ownerToUse), dialogComponent(dialogToUse)
{
}

OwnedDialog::~OwnedDialog()
{
    // The holder must not take the dialog's window with it: JUCE destroys that window itself, after
    // this.
    if (holder != 0)
        X11Windows::bringBackIntoSight(dialogComponent.getPeer(), holder);
}

void OwnedDialog::followOwner()
{
    auto* peer = dialogComponent.getPeer();
    // An owner on no window of its own is followed by nobody.
    if (peer == nullptr || owner == nullptr || owner->getPeer() == nullptr)
        return;
    if (!DialogHost::isOnScreen(*owner))
    {
        holder = X11Windows::keepOutOfSight(*peer, holder);
        ownerAreaSeen = {};
        return;
    }
    if (holder == 0)
        return;
    if (!DialogHost::hasStayedPut(*owner, ownerAreaSeen))
        return;
    X11Windows::bringBackIntoSight(peer, std::exchange(holder, 0));
    // Where the owner is now, and above the window the host shows it in now.
    DialogHost::keepAbove(dialogComponent, *owner);
    DialogHost::placeOver(dialogComponent, *owner);
    if (dialogComponent.isVisible())
        peer->setVisible(true);
}
} // namespace tavir
